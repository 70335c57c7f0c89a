/*
 * Builds a settings page with a privacy banner above one card of four rows, each showing that
 * something is granted or offering a button. The constructor makes the rows, then writes one small
 * lambda per service that reads the service's present state and hands it to
 * PermissionRow::setGranted. Those lambdas run once during construction and again on the service's
 * change signal, so the services remain the source of truth and the page keeps no copy of the
 * grants. Calendar and camera rows take an action from PageActions; the audio and notification
 * rows have none and carry an explanation on the button instead.
 */
#include "Settings/Pages/PermissionsPage.h"

#include "Model/AppLanguage.h"
#include "Sections/Home/Widgets/MirrorWidget.h"
#include "Services/Agenda.h"
#include "Services/Camera.h"
#include "Services/Inbox.h"
#include "Services/Mixer.h"
#include "Settings/Controls/ButtonNote.h"
#include "Settings/Controls/IconTile.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/PrivacyBanner.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/StatusLabel.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

// One permission: its tile, title and note, and "Allowed" or the button that asks for it. Where
// the system has no settings pane to open, the button says why nothing opens (`explained`).
class PermissionRow final : public QWidget {
public:
    // `action` decides what the button does: a non-empty function becomes its click handler, an
    // empty one makes the button carry `explained`. `optional` changes nothing but the button's
    // wording.
    PermissionRow(const QString& symbol, const QString& title, const QString& note, bool optional, bool last,
        std::function<void()> action, const QString& explained = QString())
        : last_(last)
    {
        auto* row = new QHBoxLayout(this);
        // A row that draws a separator gets one pixel more at the bottom (11 against 10) to make
        // room for the line.
        row->setContentsMargins(12, 10, 12, last ? 10 : 11);
        row->setSpacing(12);
        row->addWidget(new IconTile(symbol, 30, this), 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        for (QLabel* label : {TextLabel::make(title, SystemFont::of(13, QFont::DemiBold), SettingsPalette::primary(), this),
                 TextLabel::make(note, SystemFont::of(11), SettingsPalette::secondary(), this)}) {
            label->setWordWrap(true);
            column->addWidget(label);
        }
        row->addLayout(column, 1);
        row->addSpacing(12);
        // Label, button and text share the right end of the row and are all created now;
        // setGranted then only switches which one shows. The label and button are not hidden here,
        // so the caller has to set a state before the row appears.
        allowed_ = new StatusLabel(true, this);
        row->addWidget(allowed_, 0, Qt::AlignVCenter);
        ask_ = new PlateButton(
            optional ? L("Open Settings", "Открыть настройки") : L("Allow", "Разрешить"), false, this);
        if (action)
            connect(ask_, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        else
            ButtonNote::attach(ask_, explained);
        row->addWidget(ask_, 0, Qt::AlignVCenter);
        lacking_ = TextLabel::make(QString(), SystemFont::of(12, QFont::Medium), SettingsPalette::secondary(), this);
        lacking_->hide();
        row->addWidget(lacking_, 0, Qt::AlignVCenter);
    }
    // `lacking` says why nothing can be granted (no such device): it then stands in place of the
    // button, which could do nothing.
    void setGranted(bool granted, const QString& lacking = QString())
    {
        // Exactly one of the three is visible afterwards. A grant wins whatever `lacking` holds;
        // without it, an empty `lacking` leaves the button and a non-empty one puts the text
        // there.
        allowed_->setVisible(granted);
        ask_->setVisible(!granted && lacking.isEmpty());
        lacking_->setText(lacking);
        lacking_->setVisible(!granted && !lacking.isEmpty());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (last_)
            return;
        // A one-pixel line inset like the side margins: in a row 400 wide and 50 high it runs from
        // x 12 to 388 at y 49.
        QPainter(this).fillRect(QRectF(12, height() - 1, width() - 24, 1), SettingsPalette::primary(0.06));
    }

private:
    // Marks the bottom row of a card, which has no separator under it.
    bool last_;
    StatusLabel* allowed_;
    PlateButton* ask_;
    QLabel* lacking_;
};

} // namespace

PermissionsPage::PermissionsPage(Agenda& agenda, Camera& camera, Inbox& inbox, Mixer& mixer,
    const PageActions& actions, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    column->addWidget(new PrivacyBanner(
        L("Your data stays on this computer.", "Ваши данные остаются на этом компьютере."),
        L("Quillmere asks only for what a feature needs. Nothing it reads is saved elsewhere or sent anywhere, except "
          "the city or the approximate place sent for the weather forecast.",
            "Quillmere запрашивает только то, что нужно функции. Ничего из прочитанного не сохраняется в другом месте и "
            "никуда не отправляется, кроме города или примерного места для прогноза погоды."),
        {.tile = 42, .radius = 11, .symbol = 20, .title = 14, .padding = 14}));

    auto* card = new SettingsCard(L("Features", "Функции"));
    auto* calendar = new PermissionRow(QStringLiteral("calendar"), L("Calendar", "Календарь"),
        L("Shows your events in the Calendar section and widget.", "Показывает события в разделе и виджете «Календарь»."),
        false, false, actions.requestCalendar);
    auto* cameraRow = new PermissionRow(QStringLiteral("camera.fill"), L("Camera", "Камера"),
        L("Turns on the Mirror widget.", "Включает виджет «Зеркало»."), false, false, actions.requestCamera);
    // With the empty action `{}` a click on this row's button opens nothing; the last argument is
    // the text attached to the button.
    auto* audio = new PermissionRow(QStringLiteral("waveform"), L("System audio", "Запись системного звука"),
        L("Lets the volume of single apps be changed; it works once the sound server has taken a first change.",
            "Позволяет менять громкость отдельных приложений; действует, как только звуковой сервер примет первое "
            "изменение."),
        true, false, {},
        L("Linux asks no permission for this. Turn an app down in the island's sound panel: once the sound server "
          "takes the change, this row shows “Allowed”.",
            "В Linux на это разрешение не нужно. Уменьшите громкость приложения на звуковой панели острова: как только "
            "звуковой сервер примет изменение, эта строка покажет «Разрешено»."));
    auto* disk = new PermissionRow(QStringLiteral("internaldrive.fill"),
        L("Reading notifications", "Чтение уведомлений"),
        L("Needed only to show notifications of other apps.", "Нужно только для показа уведомлений других приложений."),
        true, true, {}, ButtonNote::notifications());
    // The order must match the `last` flags given above: the notifications row was built as the
    // last one, so a row added after it would have no line between them.
    for (QWidget* row : {static_cast<QWidget*>(calendar), static_cast<QWidget*>(cameraRow), static_cast<QWidget*>(audio),
             static_cast<QWidget*>(disk)})
        card->addRow(row);
    column->addWidget(card);

    auto showAgenda = [&agenda, calendar] { calendar->setGranted(agenda.granted()); };
    auto showCamera = [&camera, cameraRow] {
        // Restricted and denied replace the button with the Mirror widget's own wording for that
        // status. Any other status short of authorized passes an empty text and so keeps the
        // button.
        const Camera::Permission status = camera.status();
        const bool lacking = status == Camera::Permission::restricted || status == Camera::Permission::denied;
        cameraRow->setGranted(
            status == Camera::Permission::authorized, lacking ? MirrorWidget::buttonText(status) : QString());
    };
    // There is no permission to query here, so the grant is inferred: the mixer must not have been
    // refused and must hold at least one level. An empty list therefore still shows the button.
    auto showAudio = [&mixer, audio] { audio->setGranted(!mixer.refused() && !mixer.levels().isEmpty()); };
    auto showDisk = [&inbox, disk] { disk->setGranted(inbox.allowed()); };
    // The signals report later changes only, so each row is filled once by hand.
    showAgenda();
    showCamera();
    showAudio();
    showDisk();
    // The page is the context object, which ends these connections when it is destroyed; the
    // lambdas keep pointers to its rows.
    connect(&agenda, &Agenda::grantedChanged, this, showAgenda);
    connect(&camera, &Camera::changed, this, showCamera);
    connect(&mixer, &Mixer::changed, this, showAudio);
    connect(&inbox, &Inbox::allowedChanged, this, showDisk);
}
