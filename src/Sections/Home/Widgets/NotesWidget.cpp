#include "Sections/Home/Widgets/NotesWidget.h"

#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"

#include <QPainter>
#include <QPlainTextEdit>

namespace {

// The whole widget keeps 2 points free above and below.
constexpr double padding = 2;

} // namespace

QString NotesWidget::placeholder() { return L("Write a note…", "Напишите заметку…"); }

NotesWidget::NotesWidget(Config& config, QWidget* parent) : QWidget(parent), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    editor_ = new QPlainTextEdit(this);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setFont(Font::inter(12, QFont::Normal));
    editor_->document()->setDocumentMargin(0);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.92f));
    editor_->setPalette(palette);
    editor_->setPlainText(config_.notes());
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = editor_->toPlainText();
        if (text != config_.notes())
            config_.setNotes(text);
        update();
    });
    // Another island's note, or the widget switched off, changes the setting under this one.
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::notes)
            show(config_.notes());
    });
}

QSize NotesWidget::sizeHint() const { return QSize(int(HomeLayout::widgetWidth(Widget::notes)), int(HomeLayout::widgetHeight)); }

void NotesWidget::show(const QString& notes)
{
    if (editor_->toPlainText() == notes)
        return;
    const int position = editor_->textCursor().position();
    editor_->setPlainText(notes);
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(std::min(position, int(notes.size())));
    editor_->setTextCursor(cursor);
    update();
}

void NotesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect box = rect().adjusted(0, int(padding), 0, -int(padding));
    // The editor's area reaches 7 in and 9 down, and its text 5 and 1 further, where the
    // placeholder stands, so the first key does not move the line; Qt's editor draws its text at
    // its very edge, so its frame is the text's.
    editor_->setGeometry(box.adjusted(12, 10, -12, -9));
}

void NotesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, padding, 0, -padding);
    painter.fillPath(SmoothCorners::path(box, 15), QColor::fromRgbF(1, 1, 1, 0.06f));
    if (!placeholderShown(editor_->toPlainText()))
        return;
    painter.setFont(Font::inter(12, QFont::Normal));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.3f));
    painter.drawText(box.adjusted(12, 10, -12, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder());
}
