/*
 * Sets up Qt's own file dialog for extended selection and replaces its accept, so that confirming
 * hands the existing selected paths to the callback as local URLs.
 */
#include "Sections/Tray/FileChooser.h"

#include "Model/AppLanguage.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QStandardPaths>

FileChooser::FileChooser(std::function<void(const QList<QUrl>&)> done) : done_(std::move(done))
{
    // This comes first because the views adjusted below are children of Qt's own dialog; a native
    // one would have none to find.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setLabelText(QFileDialog::Accept, L("Add to the tray", "Добавить в трей"));
    setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

FileChooser* FileChooser::open(std::function<void(const QList<QUrl>&)> done)
{
    auto* chooser = new FileChooser(std::move(done));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::NonModal);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

void FileChooser::accept()
{
    // The dialog's own accept walks into a selected folder; here a folder is an answer.
    QList<QUrl> chosen;
    for (const QString& path : selectedFiles()) {
        if (QFileInfo::exists(path))
            chosen.append(QUrl::fromLocalFile(path));
    }
    // With no existing path left, the dialog stays open and the callback is not run.
    if (chosen.isEmpty())
        return;
    // Accepting closes the dialog, which may delete itself, so the callback is copied out
    // beforehand.
    const auto done = done_;
    QDialog::accept();
    done(chosen);
}
