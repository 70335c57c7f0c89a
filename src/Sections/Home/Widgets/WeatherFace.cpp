/*
 * Draws one of three faces, fixed at construction: the kind decides which child widget is made and
 * which paint method runs. follow() pulls the service's state into the face, passing a result to
 * take(), showing or hiding the retry button and laying the children out again. take() keeps the
 * old and the new result together with the blend between them, and paintWeather() draws from those
 * three. The waiting and entry stacks are measured both in resizeEvent() and in their paint
 * methods, so a changed size or gap has to be changed in both places.
 */
#include "Sections/Home/Widgets/WeatherFace.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/Transaction.h"
#include "Sections/Calendar/TextButton.h"
#include "Services/Weather.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// A line of text `font` high, as the stacks lay it out.
double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// Shared by resizeEvent(), which places the child widgets, and the paint methods, which draw
// around them.
constexpr double fieldHeight = 28;
constexpr double fieldPadding = 10;
constexpr double sideRoom = 12;
constexpr double waitingSymbol = 20;
constexpr double entrySymbol = 24;

QFont temperatureFont() { return Font::inter(30, QFont::DemiBold); }
QFont cityFont() { return Font::inter(11.5, QFont::Bold); }
QFont wordsFont() { return Font::inter(10.5, QFont::Medium); }
QFont rangeFont() { return Font::inter(10.5, QFont::DemiBold); }
QFont waitingFont() { return Font::inter(11, QFont::DemiBold); }
QFont hintFont() { return Font::inter(9.5, QFont::Medium); }

QString temperatureText(int degrees) { return QString::number(degrees) + u'°'; }

QString waitingText(bool failed)
{
    return failed ? L("Could not get the weather", "Не удалось получить погоду") : L("Loading…", "Загрузка…");
}

} // namespace

// Makes only the child its kind needs. The other pointer stays null, and follow() and
// resizeEvent() test for that.
WeatherFace::WeatherFace(Kind kind, Weather& weather, Config& config, QWidget* parent)
    : QWidget(parent), kind_(kind), weather_(weather), config_(config)
{
    if (kind_ == Kind::waiting) {
        retry_ = new TextButton(L("Try again", "Повторить"), Font::inter(10.5, QFont::Bold), 10, 22,
            [this] { weather_.refresh(true); }, this);
        retry_->setLook(Qt::white, white(0.14));
    }
    // The face comes in with its first result already in place.
    if (kind_ == Kind::weather && weather_.now())
        withoutAnimation([&] { take(*weather_.now()); });
    if (kind_ == Kind::entry) {
        field_ = new QLineEdit(this);
        field_->setFrame(false);
        field_->setFont(Font::inter(12, QFont::DemiBold));
        field_->setAlignment(Qt::AlignCenter);
        field_->setPlaceholderText(L("Your city", "Ваш город"));
        field_->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette palette = field_->palette();
        // The line edit paints no background of its own, so the rounded field drawn by
        // paintEntry() shows through it.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::PlaceholderText, white(0.45));
        field_->setPalette(palette);
        // Stored exactly as typed; the service trims it when it loads.
        connect(field_, &QLineEdit::returnPressed, this, [this] {
            // The city goes into the config before the refresh, so the new text is already stored
            // when the service is asked.
            config_.setWeatherCity(field_->text());
            weather_.refresh(true);
        });
    }
}

QString WeatherFace::rangeText(int high, int low)
{
    return u"↑" + QString::number(high) + u"°  ↓" + QString::number(low) + u'°';
}

void WeatherFace::follow()
{
    if (kind_ == Kind::weather && weather_.now())
        take(*weather_.now());
    if (retry_)
        retry_->setVisible(weather_.failed());
    // Called by hand because the button's place depends on whether the service failed, which can
    // change while the size stays the same. The handler never reads its event, so null will do.
    resizeEvent(nullptr);
    QWidget::update();
}

// Order matters here: the roll's direction and the test for a fade both need the previous result,
// so `shown_` is replaced last. On the first result there is nothing to compare with, so neither a
// direction nor a fade is set.
void WeatherFace::take(const Weather::Now& now)
{
    // An unchanged result leaves a running roll or fade alone.
    if (shown_ == now)
        return;
    if (shown_)
        temperature_.setCountsDown(now.temperature < shown_->temperature);
    temperature_.setText(temperatureText(now.temperature));
    // The new result with the old temperature put back. If only the temperature went from 5 to 7,
    // this equals the shown result and no fade starts.
    Weather::Now settled = now;
    if (shown_)
        settled.temperature = shown_->temperature;
    // Only a change beyond the temperature fades; the number rolls by itself.
    if (shown_ && Transaction::current() && settled != *shown_) {
        // The old result is kept before it is overwritten, and the blend jumps to 0 so that its
        // run to 1 starts from the old look. A fade still under way is replaced: the new one
        // starts from the result last taken.
        before_ = shown_;
        blend_.snap(0.0);
        blend_.set(1.0);
    } else if (!Transaction::current()) {
        // With no transaction the new result stands at once and the old one is dropped. When a
        // transaction is set but only the temperature changed, neither branch runs, so an earlier
        // fade carries on to its end.
        blend_.snap(1.0);
        before_.reset();
    }
    shown_ = now;
    QWidget::update();
}

void WeatherFace::resizeEvent(QResizeEvent*)
{
    if (retry_) {
        const QFont font = waitingFont();
        const QSize button = retry_->sizeHint();
        // Measured in a box 1000 high so that the text can wrap to as many lines as it needs. The
        // failure text is used whatever the state, as the button is only shown beside that text.
        const QRectF text = QFontMetricsF(font).boundingRect(QRectF(sideRoom, 0, width() - 2 * sideRoom, 1000),
            Qt::AlignHCenter | Qt::TextWordWrap, waitingText(true));
        // Whether the face shows yet or not: a face made while the island is closed is placed
        // before it shows.
        const double total = Symbols::side(waitingSymbol) + 7 + text.height() + (weather_.failed() ? 7 + button.height() : 0);
        // Skips the symbol, a gap of 7, the text and another gap of 7. The sum has to match the
        // stack in paintWaiting(), or the button would drift away from the text above it.
        const double top = (height() - total) / 2 + Symbols::side(waitingSymbol) + 7 + text.height() + 7;
        retry_->setGeometry(int((width() - button.width()) / 2.0), int(top), button.width(), button.height());
    }
    if (field_) {
        const double total = Symbols::side(entrySymbol) + 8 + fieldHeight + 8 + lineHeight(hintFont());
        const double top = (height() - total) / 2 + Symbols::side(entrySymbol) + 8;
        // Inset by 12 + 10 = 22 on each side, which keeps the text off the round ends: a face 178
        // wide gets a field of 134.
        field_->setGeometry(int(sideRoom + fieldPadding), int(top), int(width() - 2 * (sideRoom + fieldPadding)),
            int(fieldHeight));
    }
}

void WeatherFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind_) {
    case Kind::weather: return paintWeather(painter);
    case Kind::waiting: return paintWaiting(painter);
    case Kind::entry: return paintEntry(painter);
    }
}

void WeatherFace::paintWeather(QPainter& painter)
{
    // Nothing is drawn until take() has stored a first result.
    if (!shown_)
        return;
    const Weather::Now& now = *shown_;
    // While a new result fades in, each part that changed is drawn twice: the old one fading
    // out under the new one fading in.
    const Weather::Now& old = before_ && blend_.moving() ? *before_ : now;
    // Keeps both opacities, this one and its complement, between 0 and 1 whatever value the curve
    // passes through.
    const double in = std::clamp(blend_.value(), 0.0, 1.0);
    // `part` picks a value out of a result and `draw` paints it at an opacity. Equal values are
    // drawn once at full strength, so an unchanged line does not flicker during a fade. At a blend
    // of 0.25 a changed one is drawn at 0.75 for the old value and 0.25 for the new.
    const auto fade = [&](const auto& part, const auto& draw) {
        const auto then = part(old);
        const auto wanted = part(now);
        if (then == wanted)
            return draw(wanted, 1.0);
        draw(then, 1 - in);
        draw(wanted, in);
    };

    const QFont fonts[] = {temperatureFont(), cityFont(), wordsFont(), rangeFont()};
    const QColor colors[] = {Qt::white, white(0.85), white(0.5), white(0.5)};
    double total = 0;
    for (const QFont& font : fonts)
        total += lineHeight(font);
    // Three gaps of 1 between the four lines, the same gaps that `y` steps over below.
    total += 3;

    // The symbol in its 54-wide frame, then the column, all from the leading side.
    const double symbolFrame = 54;
    const double side = Symbols::side(38);
    // This box sits 3 below the centre and is where the shadow goes; the symbol itself is drawn 3
    // higher, which brings it back to the exact middle.
    const QRectF symbolBox(sideRoom + (symbolFrame - side) / 2, (height() - side) / 2 + 3, side, side);
    const double ratio = painter.device()->devicePixelRatioF();
    fade([](const Weather::Now& n) { return Weather::symbol(n.code, n.day); },
        [&](const QString& name, double opacity) {
            if (opacity <= 0)
                return;
            const QPixmap symbol = Symbols::pixmap(name, side, Qt::white, ratio, {QFont::Normal, 1, true});
            // The symbol's soft shadow: black at 0.3, 6 across, 3 lower.
            const QPixmap shadow = Symbols::pixmap(name, side, QColor::fromRgbF(0, 0, 0, 0.3f), ratio);
            painter.save();
            painter.setOpacity(0.6 * opacity);
            // Four faint copies, each moved 1.5 to one side, overlap into a soft edge in place of
            // a real blur.
            for (const QPointF& spread : {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5)})
                painter.drawPixmap(symbolBox.topLeft() + spread, shadow);
            painter.setOpacity(opacity);
            painter.drawPixmap(symbolBox.topLeft() - QPointF(0, 3), symbol);
            painter.restore();
        });

    const double left = sideRoom + symbolFrame + 11;
    // The column starts at 12 + 54 + 11 = 77, so a face 178 wide leaves 97 for the text; longer
    // lines are elided to that.
    const double room = width() - left - 4;
    double y = (height() - total) / 2;
    painter.setFont(fonts[0]);
    painter.setPen(colors[0]);
    // The temperature stays out of the cross-fade, since its RollingText animates the change.
    temperature_.paint(painter, QRectF(left, y, room, lineHeight(fonts[0])), Qt::AlignLeft | Qt::AlignVCenter);
    y += lineHeight(fonts[0]) + 1;
    const std::function<QString(const Weather::Now&)> lines[] = {
        [](const Weather::Now& n) { return n.city; },
        [](const Weather::Now& n) { return Weather::words(n.code); },
        [](const Weather::Now& n) { return rangeText(n.high, n.low); },
    };
    // Starts at 1 because entry 0 of the fonts and colours belongs to the temperature, while
    // `lines` holds just the three lines under it.
    for (int i = 1; i < 4; ++i) {
        painter.setFont(fonts[i]);
        const QRectF line(left, y, room, lineHeight(fonts[i]));
        fade(lines[i - 1], [&](const QString& text, double opacity) {
            if (opacity <= 0)
                return;
            QColor color = colors[i];
            // The fade multiplies the line's own opacity: white at 0.5, half faded, is drawn at
            // 0.25.
            color.setAlphaF(float(color.alphaF() * opacity));
            painter.setPen(color);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetricsF(fonts[i]).elidedText(text, Qt::ElideRight, room));
        });
        y += lineHeight(fonts[i]) + 1;
    }
}

void WeatherFace::paintWaiting(QPainter& painter)
{
    const bool failed = weather_.failed();
    const QFont font = waitingFont();
    const QString text = waitingText(failed);
    const QRectF textBox = QFontMetricsF(font).boundingRect(QRectF(sideRoom, 0, width() - 2 * sideRoom, 1000),
        Qt::AlignHCenter | Qt::TextWordWrap, text);
    const double side = Symbols::side(waitingSymbol);
    // The button and its gap count only after a failure, so the loading face centres just the
    // symbol and the text.
    const double buttonHeight = failed && retry_ ? 7 + retry_->sizeHint().height() : 0;
    double y = (height() - (side + 7 + textBox.height() + buttonHeight)) / 2;
    Symbols::paint(painter, failed ? QStringLiteral("wifi.exclamationmark") : QStringLiteral("cloud.fill"),
        QRectF((width() - side) / 2, y, side, side), white(0.4), {QFont::DemiBold});
    y += side + 7;
    painter.setFont(font);
    painter.setPen(white(0.5));
    painter.drawText(QRectF(sideRoom, y, width() - 2 * sideRoom, textBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
}

// Paints all but the typed text: the line edit is a child widget that resizeEvent() lays over the
// rounded field, using the same stack of heights.
void WeatherFace::paintEntry(QPainter& painter)
{
    const double side = Symbols::side(entrySymbol);
    const double total = side + 8 + fieldHeight + 8 + lineHeight(hintFont());
    double y = (height() - total) / 2;
    Symbols::paint(painter, QStringLiteral("cloud.sun.fill"), QRectF((width() - side) / 2, y, side, side), Qt::white,
        {QFont::Normal, 1, true});
    y += side + 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.1));
    // A radius of half the height, 14, makes the ends full half circles.
    painter.drawRoundedRect(QRectF(sideRoom, y, width() - 2 * sideRoom, fieldHeight), fieldHeight / 2, fieldHeight / 2);
    y += fieldHeight + 8;
    painter.setFont(hintFont());
    painter.setPen(white(0.4));
    painter.drawText(QRectF(0, y, width(), lineHeight(hintFont())), Qt::AlignCenter,
        L("Type a city and press Return", "Введите город и нажмите Return"));
}
