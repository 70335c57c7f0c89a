#pragma once

#include <QWidget>

class Config;
class QPlainTextEdit;

// The Home row's note: a free text area bound to the `notes` setting, stored on every
// keystroke. Every island's note edits the one setting, so all of them show the same text.
class NotesWidget final : public QWidget {
    Q_OBJECT
public:
    explicit NotesWidget(Config& config, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    // The placeholder shows only while the note is exactly empty; spaces hide it too.
    static bool placeholderShown(const QString& notes) { return notes.isEmpty(); }
    static QString placeholder();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show(const QString& notes);

    Config& config_;
    QPlainTextEdit* editor_;
};
