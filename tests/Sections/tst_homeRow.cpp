/*
 * Checks how widgets are reordered, removed and added on the Home row, first as plain arithmetic
 * and then as whole gestures. The arithmetic tests pass rows, offsets and frames to static
 * functions of RowDrag, GalleryCard and EditGallery, and their expected numbers follow from the
 * widget widths. The gesture tests send change calls and then one end call to a RowDrag or
 * GalleryCard on a Desk, and read the result from the island state and the settings. A reorder
 * reaches the settings only once its landing is over, which takes virtual time or the end of the
 * drag object. Landings run on VirtualTime, the card's fade on VirtualFrames.
 */
#include "Island/NotchState.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Sections/Home/EditGallery.h"
#include "Sections/Home/GalleryCard.h"
#include "Sections/Home/RowDrag.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QtTest>

namespace {

using Row = QList<Widget>;
// The expected numbers below rest on this row. With a gap of 41, the player is 252 wide from 0,
// the pulse 176 from 293 and the week 236 from 510, which makes 746 in all.
const Row defaults{Widget::player, Widget::pulse, Widget::week};

// The row on an island's state, its settings in a folder of its own, on virtual time; the
// row's widgets start at x 100, y 40 of the island.
struct Desk : TempConfig {
    explicit Desk(const Row& widgets = defaults)
    {
        config.setWidgets(widgets);
        state.setEditing(true);
        // No HomeView is here to measure the row, so its frame is set by hand. It has to match the
        // widgets, because carry() takes its starting point from it.
        state.rowFrame = QRectF(100, 40, HomeLayout::width(widgets), HomeLayout::widgetHeight);
    }
    // Drags slot `index` by `dx`, `dy` and lets go.
    void carry(int index, double dx, double dy = 0)
    {
        const Row row = state.homeWidgets();
        // Offsets are relative to the grab, but the pointer is in the island's coordinates: for
        // the player, x is 100 + 126 = 226 and y is the middle of the row.
        const QPointF start(state.rowFrame.left() + RowDrag::middle(row, index), state.rowFrame.center().y());
        // A drag opens with a change that has no movement yet, at the point of the grab; the next
        // one brings the whole offset at once.
        drag.change(row, index, QSizeF(0, 0), start);
        drag.change(row, index, QSizeF(dx, dy), start + QPointF(dx, dy));
        drag.end(index);
    }
    // What the stored settings file holds once written.
    QJsonArray stored()
    {
        // Saves may still be under way, so the file is read only after they are through.
        store.waitForSaves();
        QFile file(dir.filePath("defaults.json"));
        // A file that can't be opened gives an empty array, which fails the comparison with a list
        // that has entries.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("widgets").toArray();
    }

    // Members are built in this order and destroyed in reverse. The drag has to go first, since
    // its end can finish a landing that writes to the state and the settings; both must still
    // exist then, as must the clock.
    VirtualTime time;
    NotchState state{config, store};
    RowDrag drag{state, config};
};

} // namespace

class TestHomeRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The switch holds for the whole class; cardOverTheRowFades alone turns animations on, and
    // turns them off again at its end.
    void initTestCase() { Motion::setAnimationsOff(true); }

    void slotArithmetic_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("landing");
        QTest::addColumn<QList<double>>("shifts");
        // The player's centre (126) passes the week's (628) one point after 502.
        QTest::newRow("first to last") << defaults << 0 << 503.0 << 2 << 494.0 << QList<double>{0, -293, -293};
        // 126 + 502 = 628 only touches the week's centre, which does not count as passing it. The
        // player therefore stops behind the pulse and lands one pulse step away: 176 + 41 = 217.
        QTest::newRow("exactly on the week's centre") << defaults << 0 << 502.0 << 1 << 217.0
                                                   << QList<double>{0, -293, 0};
        // The week's centre comes to 628 - 600 = 28, left of the player's 126. It lands 293 + 217
        // = 510 to the left, and the two slots it passed make room by its own step, 236 + 41 =
        // 277.
        QTest::newRow("last to first") << defaults << 2 << -600.0 << 0 << -510.0 << QList<double>{277, 277, 0};
        QTest::newRow("no move") << defaults << 1 << 0.0 << 1 << 0.0 << QList<double>{0, 0, 0};
        // Twins: the second notes lands first, measured from its own place.
        QTest::newRow("second of twins") << Row{Widget::notes, Widget::pulse, Widget::notes} << 2 << -500.0 << 0
                                         << -462.0 << QList<double>{245, 245, 0};
    }
    void slotArithmetic()
    {
        QFETCH(Row, row);
        QFETCH(int, index);
        QFETCH(double, dx);
        QFETCH(int, target);
        QFETCH(double, landing);
        QFETCH(QList<double>, shifts);
        // The target found here feeds both the landing and the shifts, as in a real drag, so a
        // wrong target shows up before the distances are compared.
        const int t = RowDrag::target(row, index, dx);
        QCOMPARE(t, target);
        QCOMPARE(RowDrag::landing(row, index, t), landing);
        // The carried slot's own shift is 0: it moves by the lift offset, not by making room. The
        // last argument says that nothing is being removed.
        for (int i = 0; i < row.size(); ++i)
            QCOMPARE(RowDrag::shift(row, i, index, t, false), shifts[i]);
    }

    void removingClosesTheGapAroundTheCentre()
    {
        // Slots left of the carried one move right by half its step, those right of it left.
        QCOMPARE(RowDrag::shift(defaults, 0, 1, 1, true), 108.5);
        // The pulse's step is 176 + 41 = 217. Half of it on each side keeps the shrunken row
        // centred where it was.
        QCOMPARE(RowDrag::shift(defaults, 2, 1, 1, true), -108.5);
    }

    void removalDepth_data()
    {
        QTest::addColumn<double>("below");
        QTest::addColumn<bool>("removes");
        QTest::newRow("44 below") << 44.0 << false;
        QTest::newRow("44.5 below") << 44.5 << true;
        QTest::newRow("inside the row") << -20.0 << false;
    }
    void removalDepth()
    {
        QFETCH(double, below);
        QFETCH(bool, removes);
        const QRectF row(100, 40, 746, 112);
        // The row's bottom edge is 40 + 112 = 152, so the pointer may go down to 196 inclusive;
        // 196.5 already removes.
        QCOMPARE(RowDrag::removes(row.bottom() + below, row), removes);
    }

    void cardOverTheRow_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<bool>("over");
        QTest::addColumn<int>("index");
        // Row [player, pulse] from x 100: the player's centre is at 226.
        QTest::newRow("right of the player's centre") << QPointF(230, 90) << true << 1;
        // The player's centre is the border between index 0 and 1: 220 is left of 226, so the card
        // goes in before the player.
        QTest::newRow("left of it") << QPointF(220, 90) << true << 0;
        QTest::newRow("59 before the row") << QPointF(41, 90) << true << 0;
        // The zone and the index are worked out separately: a pointer outside the zone still gets
        // an index, so the zone has to be checked before that index is used.
        QTest::newRow("61 before the row") << QPointF(39, 90) << false << 0;
        QTest::newRow("45 below") << QPointF(230, 152 + 45) << true << 1;
        QTest::newRow("47 below") << QPointF(230, 152 + 47) << false << 1;
        // The row ends at 569, so 620 is 51 past it and still in the zone. It is also right of the
        // pulse's centre, 481, so the card goes after the last slot.
        QTest::newRow("past the end") << QPointF(620, 90) << true << 2;
    }
    void cardOverTheRow()
    {
        QFETCH(QPointF, pointer);
        QFETCH(bool, over);
        QFETCH(int, index);
        const Row row{Widget::player, Widget::pulse};
        const QRectF frame(100, 40, HomeLayout::width(row), 112);
        QCOMPARE(GalleryCard::zone(frame).contains(pointer), over);
        QCOMPARE(GalleryCard::insertIndex(row, frame.left(), pointer.x()), index);
    }

    void galleryRows_data()
    {
        QTest::addColumn<Row>("widgets");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<int>>("counts");
        // At 0.8 a player card takes 225.6, a pulse card 164.8, with 18 between cards.
        QTest::newRow("nothing") << Row{} << 1076.0 << 0.8 << QList<int>{};
        // The two cards and their gap need 225.6 + 18 + 164.8 = 408.4, which 408.5 holds and 408.3
        // does not.
        QTest::newRow("fits with a tenth to spare") << Row{Widget::player, Widget::pulse} << 408.5 << 0.8 << QList<int>{2};
        QTest::newRow("a tenth short") << Row{Widget::player, Widget::pulse} << 408.3 << 0.8 << QList<int>{1, 1};
        // A card wider than the limit still gets a row to itself, with no empty row before it.
        QTest::newRow("one card wider than the room") << Row{Widget::player} << 100.0 << 0.8 << QList<int>{1};
    }
    void galleryRows()
    {
        QFETCH(Row, widgets);
        QFETCH(double, limit);
        QFETCH(double, scale);
        QFETCH(QList<int>, counts);
        QList<int> got;
        for (const Row& row : EditGallery::rows(widgets, limit, scale))
            got.append(int(row.size()));
        QCOMPARE(got, counts);
    }

    void galleryScale_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("scale");
        // Ten cards in 1076: two rows at each scale; a row is s × 112 + 66 high.
        QTest::newRow("room for 0.8") << 311.3 << 0.8;
        // Two rows at 0.8 need 2 × 155.6 = 311.2, so 311.1 drops to 0.7, where they need 288.8. At
        // 0.6 they need 266.4.
        QTest::newRow("just short of 0.8") << 311.1 << 0.7;
        QTest::newRow("room for 0.7") << 288.9 << 0.7;
        QTest::newRow("room for 0.6") << 266.5 << 0.6;
        QTest::newRow("no room: 0.6 anyway") << 10.0 << 0.6;
    }
    void galleryScale()
    {
        QFETCH(double, room);
        QFETCH(double, scale);
        const Row ten = EditGallery::shown(defaults, std::nullopt);
        // The heights in the table hold for exactly two rows, so this is checked before the scale.
        QCOMPARE(EditGallery::rows(ten, 1076, 0.8).size(), 2);
        QCOMPARE(EditGallery::scale(ten, 1076, room), scale);
    }

    void galleryOffersWhatIsMissing()
    {
        QCOMPARE(EditGallery::panelWidth(1512), 1120.0);
        // A narrow screen leaves 64 beside the panel, 1000 - 64 = 936; a wide one stops at 1120.
        QCOMPARE(EditGallery::panelWidth(1000), 936.0);
        QCOMPARE(EditGallery::shown({Widget::player, Widget::volume}, WidgetTopic::music), Row{});
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(EditGallery::shown(defaults, WidgetTopic::time), (Row{Widget::timer, Widget::weather}));
        const auto all = allCases<Widget>();
        QCOMPARE(EditGallery::shown(Row(all.begin(), all.end()), std::nullopt), Row{});
        QCOMPARE(WidgetTopics::fromRaw("plans"), std::optional(WidgetTopic::plans));
        // Topic names are matched by case; an unknown one gives no topic instead of a default.
        QCOMPARE(WidgetTopics::fromRaw("Plans"), std::nullopt);
    }

    // A carried slot lands 0.27 s after it is let go; then the setting holds the new order.
    void reorderLandsAfterTheFlight()
    {
        Desk desk;
        desk.carry(0, 503);
        QVERIFY(desk.state.liftLanding());
        // Once let go, the offset is the distance to the new place, 494, not the 503 the pointer
        // travelled.
        QCOMPARE(desk.state.liftOffset(), QSizeF(494, 0));
        desk.time.advance(0.26);
        // Just before the landing is over the setting still has the old order; the last 0.01 s
        // brings the change.
        QCOMPARE(desk.config.widgets(), defaults);
        desk.time.advance(0.01);
        const Row moved{Widget::pulse, Widget::week, Widget::player};
        QCOMPARE(desk.config.widgets(), moved);
        QCOMPARE(desk.stored(), QJsonArray({"pulse", "week", "player"}));
        QVERIFY(!desk.state.lifted());
        QVERIFY(!desk.state.liftLanding());
    }

    void pressWithoutMoveKeepsTheOrder()
    {
        Desk desk;
        desk.carry(1, 0);
        // Longer than a landing takes, so a late write of the order would show too.
        desk.time.advance(0.3);
        QCOMPARE(desk.config.widgets(), defaults);
        QVERIFY(!desk.state.lifted());
    }

    void endingEditingDuringTheFlightKeepsTheOldOrder()
    {
        Desk desk;
        desk.carry(0, 503);
        // What leaving edit mode clears.
        desk.state.setEditing(false);
        desk.state.setLifted(std::nullopt);
        // This passes the 0.27 s of the landing, so a flight that still wrote its order after the
        // lift was cleared would be caught.
        desk.time.advance(0.3);
        QCOMPARE(desk.config.widgets(), defaults);
    }

    // The island rebuilt in mid-flight (a new language) takes the row's drag with it; the
    // widget still lands instead of staying lifted for good.
    void landingFinishesWhenItsRowGoes()
    {
        Desk desk;
        {
            // This drag hides the desk's own one and ends with the block, while its landing is
            // still in flight.
            RowDrag drag(desk.state, desk.config);
            const QPointF start(100 + RowDrag::middle(defaults, 0), 96);
            drag.change(defaults, 0, QSizeF(0, 0), start);
            drag.change(defaults, 0, QSizeF(503, 0), start + QPointF(503, 0));
            drag.end(0);
            QVERIFY(desk.state.liftLanding());
        }
        // No time has passed since the release: the end of the drag itself completes the move.
        QCOMPARE(desk.config.widgets(), (Row{Widget::pulse, Widget::week, Widget::player}));
        QVERIFY(!desk.state.lifted());
        // Nothing may stay scheduled that would later call into the destroyed drag.
        QCOMPARE(desk.time.pendingCount(), 0);
    }

    // Of two equal slots, the one carried is the one that moves.
    void twinsMoveOneAtATime()
    {
        const Row twins{Widget::notes, Widget::pulse, Widget::notes, Widget::week};
        Desk desk(twins);
        desk.carry(2, -600);
        desk.time.advance(0.27);
        // The third slot went to the front. Had the first notes been taken in its place, the row
        // would have stayed as it was.
        QCOMPARE(desk.config.widgets(), (Row{Widget::notes, Widget::notes, Widget::pulse, Widget::week}));
        desk.carry(0, 1000);
        desk.time.advance(0.27);
        QCOMPARE(desk.config.widgets(), (Row{Widget::notes, Widget::pulse, Widget::week, Widget::notes}));
    }

    void draggingBelowTheRowRemoves()
    {
        Desk desk;
        desk.config.setNotes("keep?");
        // The row frame keeps the width of the default row; this drag needs only its left edge and
        // its bottom, and those stay the same.
        desk.config.setWidgets({Widget::notes, Widget::pulse});
        const Row row = desk.state.homeWidgets();
        const QPointF start(100 + RowDrag::middle(row, 0), 96);
        desk.drag.change(row, 0, QSizeF(0, 0), start);
        // 96 + 100.5 = 196.5 is 44.5 below the row's bottom of 152, just past the limit of 44.
        desk.drag.change(row, 0, QSizeF(0, 100.5), QPointF(start.x(), 196.5));
        QVERIFY(desk.state.liftRemoving());
        // Back within 44 of the row: no longer removing, the target is kept.
        desk.drag.change(row, 0, QSizeF(0, 100), QPointF(start.x(), 196));
        QVERIFY(!desk.state.liftRemoving());
        desk.drag.change(row, 0, QSizeF(0, 120), QPointF(start.x(), 216));
        desk.drag.end(0);
        // A removal has no flight to wait for: the setting changes as soon as the slot is let go,
        // with no time advanced.
        QCOMPARE(desk.config.widgets(), Row{Widget::pulse});
        // Taking the notes away takes the note with it.
        QCOMPARE(desk.config.notes(), QString());
        QVERIFY(!desk.state.lifted());
        QCOMPARE(desk.stored(), QJsonArray({"pulse"}));
    }

    // Cards: a click appends, a drag over the row inserts where it points, a drag elsewhere
    // adds nothing.
    void cardsAddWidgets_data()
    {
        QTest::addColumn<QList<QPointF>>("path");
        QTest::addColumn<Row>("after");
        QTest::addColumn<bool>("gapOpened");
        const QPointF card(500, 400);
        // A movement of (3, 3) still counts as a click.
        QTest::newRow("click") << QList<QPointF>{card, card + QPointF(3, 3)} << Row{Widget::player, Widget::pulse, Widget::week, Widget::notes} << false;
        QTest::newRow("drag into the first place") << QList<QPointF>{card, QPointF(120, 90)}
                                                   << Row{Widget::notes, Widget::player, Widget::pulse, Widget::week} << true;
        // 600 lies between the pulse's centre at 481 and the week's at 728, which gives index 2.
        QTest::newRow("drag between pulse and week") << QList<QPointF>{card, QPointF(600, 90)}
                                                     << Row{Widget::player, Widget::pulse, Widget::notes, Widget::week} << true;
        QTest::newRow("drag elsewhere") << QList<QPointF>{card, QPointF(500, 300)} << defaults << false;
        // Leaving the row takes the gap back, so letting go outside adds nothing even though the
        // gap had opened.
        QTest::newRow("over the row and out again") << QList<QPointF>{card, QPointF(600, 90), QPointF(600, 300)} << defaults << true;
    }
    void cardsAddWidgets()
    {
        QFETCH(QList<QPointF>, path);
        QFETCH(Row, after);
        QFETCH(bool, gapOpened);
        Desk desk;
        GalleryCard card(Widget::notes, 0.8, desk.state, desk.config);
        bool opened = false;
        QSizeF moved;
        for (const QPointF& point : path) {
            moved = QSizeF(point.x() - path[0].x(), point.y() - path[0].y());
            card.change(moved, point);
            // The card is picked from its first change on, before it has moved or reached the row.
            QCOMPARE(desk.state.picked(), std::optional(Widget::notes));
            if (desk.state.pending()) {
                opened = true;
                // The row opens its gap for the card.
                QVERIFY(desk.state.homeWidgets().contains(Widget::notes));
            }
        }
        // The end gets only the total movement, not the pointer; where the card was comes from the
        // last change.
        card.end(moved);
        QCOMPARE(opened, gapOpened);
        QCOMPARE(desk.config.widgets(), after);
        QVERIFY(!desk.state.pending());
        QVERIFY(!desk.state.picked());
    }

    // A card over the row, where the row shows its widget as a placeholder, fades to 0.3 along
    // the soft spring, its carried copy with it; it comes back once it leaves the row.
    void cardOverTheRowFades()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        Desk desk;
        GalleryCard card(Widget::notes, 0.8, desk.state, desk.config);
        const QPointF start(500, 400);
        card.change(QSizeF(0, 0), start);
        frames.advance(1);
        QWidget* copy = nullptr;
        // The carried copy is found by its letting the mouse through, among the card's direct
        // children only, so that parts deeper inside its widget are not mistaken for it.
        for (QWidget* child : card.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->testAttribute(Qt::WA_TransparentForMouseEvents))
                copy = child;
        QVERIFY(copy);
        // How much the copy covers, all its pixels' alpha together.
        const auto cover = [&] {
            const QImage image = Render::toImage(*copy);
            double sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qAlpha(image.pixel(x, y));
            return sum;
        };
        // Taken at full opacity, away from the row, as the measure for the faded copy.
        const double away = cover();
        const auto at = [&](QPointF point) { card.change(QSizeF(point.x() - start.x(), point.y() - start.y()), point); };
        at(QPointF(600, 90));
        frames.advance(0.05);
        // A value strictly between the two ends shows that the fade runs along a spring and does
        // not jump.
        QVERIFY2(card.opacity() > 0.3 && card.opacity() < 1, qPrintable(QString::number(card.opacity())));
        frames.advance(1);
        QCOMPARE(card.opacity(), 0.3);
        const double over = cover() / away;
        // The copy's total alpha has to drop to about 0.3 of what it was; the margin leaves room
        // for rounding in each pixel.
        QVERIFY2(over > 0.25 && over < 0.35, qPrintable(QString::number(over)));
        at(QPointF(600, 300));
        frames.advance(1);
        QCOMPARE(card.opacity(), 1.0);
        card.end(QSizeF(100, -100));
        Motion::setAnimationsOff(true);
    }
};

QTEST_MAIN(TestHomeRow)
#include "tst_homeRow.moc"
