#include "Island/CornerButtons.h"

#include "App/AppLanguage.h"
#include "Island/CornerButton.h"
#include "Island/NotchState.h"
#include "Settings/SettingsWindow.h"

CornerButtons::CornerButtons(NotchState& state, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    edit_ = new CornerButton(Glyph::grid, L("Edit widgets", "Изменить разделы"), [&state] { state.beginEditing(); }, this);
    settings_ = new CornerButton(Glyph::gear, L("Open Settings", "Открыть настройки"), [&state] {
        state.close();
        SettingsWindow::shared().show();
    }, this);
    edit_->move(0, 0);
    settings_->move(30, 0);
}
