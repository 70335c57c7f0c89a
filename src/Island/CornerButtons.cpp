/*
 * Lays out two buttons at fixed places whose clicks act on the notch state, held by reference, so
 * it must outlive them.
 */
#include "Island/CornerButtons.h"

#include "Island/CornerButton.h"
#include "Island/NotchState.h"
#include "Model/AppLanguage.h"

CornerButtons::CornerButtons(NotchState& state, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    edit_ = new CornerButton(Glyph::grid, L("Edit widgets", "Изменить разделы"), [&state] { state.beginEditing(); }, this);
    settings_ = new CornerButton(Glyph::gear, L("Open Settings", "Открыть настройки"), [&state] {
        state.close();
        state.openSettings();
    }, this);
    edit_->move(0, 0);
    // 30 is the first button's 24 plus the gap of 6.
    settings_->move(30, 0);
}
