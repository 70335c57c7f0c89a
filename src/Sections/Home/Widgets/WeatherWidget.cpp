/*
 * Shows one WeatherFace at a time and replaces it when another kind is called for. Changes of the
 * service and of the configured city both end in follow(), which asks faceFor() for the kind and
 * then either updates the present face or swaps it.
 */
#include "Sections/Home/Widgets/WeatherWidget.h"

#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Services/Weather.h"

WeatherWidget::WeatherWidget(Weather& weather, Config& config, QWidget* parent)
    : QWidget(parent), weather_(weather), config_(config)
{
    resize(sizeHint());
    connect(&weather_, &Weather::changed, this, &WeatherWidget::follow);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key != Config::Key::weatherCity)
            return;
        // A hidden widget asks for nothing; showEvent() makes the request when it appears.
        if (isVisible())
            weather_.refresh(false);
        follow();
    });
    follow();
}

QSize WeatherWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::weather)), int(HomeLayout::widgetHeight));
}

WeatherFace::Kind WeatherWidget::faceFor(bool hasResult, const QString& city)
{
    if (hasResult)
        return WeatherFace::Kind::weather;
    return city.trimmed().isEmpty() ? WeatherFace::Kind::entry : WeatherFace::Kind::waiting;
}

void WeatherWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    weather_.refresh(false);
}

void WeatherWidget::resizeEvent(QResizeEvent*)
{
    if (face_)
        face_->setGeometry(rect());
}

void WeatherWidget::follow()
{
    const WeatherFace::Kind kind = faceFor(weather_.now().has_value(), config_.weatherCity());
    // Keeping the face when the kind is unchanged also keeps what is being typed in the city
    // field.
    if (face_ && face_->kind() == kind) {
        face_->follow();
        return;
    }
    // The first face is simply there: only a change of face is seen to happen.
    const bool first = !face_;
    if (face_)
        TransitionLayer::dismiss(face_, Motion::focus().removal);
    face_ = new WeatherFace(kind, weather_, config_, this);
    // Sized and filled before it is shown, so it appears already laid out.
    face_->setGeometry(rect());
    face_->follow();
    if (first)
        face_->show();
    else
        Motion::focus().insert(face_);
}
