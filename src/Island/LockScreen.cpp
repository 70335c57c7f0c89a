/*
 * Keeps one process-wide list of weak pointers, which adopt() adds to and adopted() reads out.
 */
#include "Island/LockScreen.h"

#include "Model/Config.h"

namespace LockScreen {

namespace {

QList<QPointer<QWidget>>& records()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

void adopt(QWidget* window)
{
    if (!Config::shared().lockScreen() || !window)
        return;
    // Entries of destroyed windows have turned null; they are dropped here so the list does not
    // fill up with them.
    records().removeAll(nullptr);
    if (!records().contains(window))
        records().append(window);
}

QList<QWidget*> adopted()
{
    QList<QWidget*> list;
    for (const auto& window : records())
        if (window)
            list.append(window);
    return list;
}

} // namespace LockScreen
