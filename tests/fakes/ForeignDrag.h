#pragma once

#include <QMimeData>
#include <QStringList>

// The data of another program's drag as our windows get it from Qt: the types the drag
// announced, and a count of the times something asked the source for the data itself, which
// waits for that program on the main thread.
class ForeignDrag final : public QMimeData {
public:
    explicit ForeignDrag(QStringList offered) : types(std::move(offered)) {}

    QStringList formats() const override { return types; }

    QStringList types;
    mutable int asked = 0;

protected:
    QVariant retrieveData(const QString&, QMetaType) const override
    {
        ++asked;
        return {};
    }
};
