#pragma once

#include <QWidget>

// The application's icon, name, version and credit, and how to reach its maker.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    // "Version 1.4", also under the product name in the sidebar.
    static QString version();
};
