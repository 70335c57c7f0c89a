#pragma once

#include "Settings/Window/SettingsPage.h"

#include <QWidget>

class QLabel;

// The page's title (24 bold) with the notifications page's badge beside it, and its subtitle
// under it, wrapping. A page without a stage shows it alone as its header.
class PageTitle final : public QWidget {
    Q_OBJECT
public:
    explicit PageTitle(SettingsPage page, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
};
