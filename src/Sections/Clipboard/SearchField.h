#pragma once

class QLineEdit;
class QWidget;

// The clipboard's search field, in the section and in the strip alike: frameless white text over
// nothing, "Search" faint until something is typed. The capsule under it is its owner's to draw.
namespace SearchField {

QLineEdit* make(double fontSize, QWidget* parent);

} // namespace SearchField
