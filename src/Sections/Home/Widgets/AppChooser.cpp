/*
 * Fills a multi-select list with desktop entries once, in the constructor, and afterwards only
 * hides or shows its rows as the search text changes. Each row carries its entry's path as user
 * data, which selection() reads back when Add is pressed or a row is double-clicked. Both routes
 * accept the dialog first and emit chosen() after; Cancel emits nothing.
 */
#include "Sections/Home/Widgets/AppChooser.h"

#include "Model/AppLanguage.h"
#include "Sections/Home/Widgets/Shortcuts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AppChooser::AppChooser(QList<DesktopEntry> entries, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(L("Add apps", "Добавить приложения"));
    resize(420, 480);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(L("Choose apps: up to five fit on the widget",
        "Выберите приложения: на виджете помещается до пяти"), this);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(L("Search", "Поиск"));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setIconSize(QSize(24, 24));
    std::sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    for (const DesktopEntry& entry : std::as_const(entries)) {
        // An entry without a name would be a blank row that no search could find.
        if (entry.name.isEmpty())
            continue;
        auto* item = new QListWidgetItem(Shortcuts::icon(entry.path), entry.name, list_);
        item->setData(Qt::UserRole, entry.path);
        // Qt shows a tooltip that looks like markup as rich text; escaping keeps a `<` in a path
        // from being read as a tag.
        item->setToolTip(entry.path.toHtmlEscaped());
    }
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* add = buttons->addButton(L("Add", "Добавить"), QDialogButtonBox::AcceptRole);
    add->setDefault(true);
    layout->addWidget(buttons);
    connect(search_, &QLineEdit::textChanged, this, &AppChooser::filter);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Add with nothing selected closes the dialog and emits nothing.
        const QStringList paths = selection();
        accept();
        if (!paths.isEmpty())
            Q_EMIT chosen(paths);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Clicks toggle rows in this selection mode, so a double click may leave its row off.
        // Selecting it here means the list of paths is never empty.
        item->setSelected(true);
        const QStringList paths = selection();
        accept();
        Q_EMIT chosen(paths);
    });
    search_->setFocus();
}

QStringList AppChooser::selection() const
{
    QStringList paths;
    // Asks every row, so one selected earlier and since hidden by the search still counts.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected())
            paths << list_->item(i)->data(Qt::UserRole).toString();
    return paths;
}

void AppChooser::filter(const QString& text)
{
    // Typing " fire " finds "Firefox"; blanks alone bring every row back.
    const QString needle = text.trimmed();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setHidden(!needle.isEmpty() && !item->text().contains(needle, Qt::CaseInsensitive));
    }
}
