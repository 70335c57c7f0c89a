#pragma once

#include <QWidget>

class Agenda;
class Camera;
class Inbox;
class Mixer;
struct PageActions;

// The permissions the features depend on, whether each is given, and a way to ask for it.
class PermissionsPage final : public QWidget {
    Q_OBJECT
public:
    PermissionsPage(Agenda& agenda, Camera& camera, Inbox& inbox, Mixer& mixer, const PageActions& actions,
        QWidget* parent = nullptr);
};
