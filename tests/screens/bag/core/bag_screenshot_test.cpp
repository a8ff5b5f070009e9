// The bag and checkout screens drawn offscreen into PNG files for a person to look at, at a phone's size and at a
// desktop window's size: the bag filled, empty and locked, checkout in its three states, and the pickup chooser.
#include <QImage>

#include "bag_screen_harness.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/date_format.h"
#include "support/screen_harness/screen_window.h"
#include "support/store_arranger.h"
#include "ui/testing/window_test_host.h"

using testsupport::arrange;
using testsupport::screenshotPath;

using namespace bagtest;

namespace {

// Both stage and capture branch on these values: stage prepares the store before the screen opens,
// and capture decides from them whether to go on from the bag to checkout.
enum class Scene { bagFilled, bagEmpty, bagLocked, checkoutNew, checkoutResume, checkoutPending, pickupChooser };

// One picture: name goes into the file name and the failure messages, and mustShow is a complete
// text the finished screen has to contain, since the lookup is by exact text.
struct Shot {
    Scene scene;
    const char* name;
    QString mustShow;
};

const ui::Size phone{testsupport::phoneSize.width, testsupport::phoneSize.height};
const ui::Size desktop{testsupport::desktopSize.width, testsupport::desktopSize.height};

// Three lines worth 2 x 1250 + 1400 + 0 = 3900 cents. Reuben and the special get item ids that the
// harness's menu, which holds just the club, does not have.
QList<CartLine> sampleBag() {
    CartLine club = clubLine(2, 1250);
    club.selections = {QStringLiteral("Sourdough"), QStringLiteral("Toasted"), QStringLiteral("Extra bacon")};
    club.note = QStringLiteral("Cut in half, please");
    CartLine reuben = clubLine(1, 1400);
    reuben.name = QStringLiteral("Reuben");
    reuben.menuItemID = QStringLiteral("reuben");
    CartLine special = clubLine(1, 0);
    special.name = QStringLiteral("Market Special");
    special.menuItemID = QStringLiteral("special");
    return {club, reuben, special};
}

// Seven slots, 900 seconds apart, from 787000900 to 787006300, with the second one unavailable.
// The times are constants rather than offsets from now, so separate calls agree and capture can
// look up slot 2 again by value.
PickupAvailability sampleSlots() {
    PickupAvailability a;
    a.mode = QStringLiteral("suggest");
    for (int i = 0; i < 7; ++i) {
        PickupSlot slot;
        slot.startsAt = Date{787000000 + 900.0 * (i + 1)};
        slot.promisedAt = slot.startsAt;
        slot.available = i != 1;
        a.slots.append(slot);
    }
    a.recommendedAt = a.slots.first().promisedAt;
    return a;
}

// Has to run before the view is built, because holding the transport freezes whatever the screen
// asks for on opening.
void stage(BagScreen& b, Scene scene) {
    AppStore& s = *b.store;
    if (scene != Scene::bagEmpty) arrange(s.cart, sampleBag());
    // pendingPayment also replaces the bag with a single club line. The locked picture keeps that
    // one line.
    if (scene == Scene::bagLocked || scene == Scene::checkoutPending) b.pendingPayment();
    // Puts the sample bag back after pendingPayment has overwritten it, so this must stay below
    // that call.
    if (scene == Scene::checkoutPending) arrange(s.cart, sampleBag());
    if (scene == Scene::checkoutResume) arrange(s.checkoutAttempt, storetest::attempt());
    if (scene == Scene::checkoutNew || scene == Scene::pickupChooser)
        arrange(s.customerContact,
                CustomerContact{QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), {}});
    // The service keeps every request waiting: what shows is what the screen had when it opened.
    b.h.transport.setHolding(true);
}

// Returns void because ASSERT_TRUE can leave only a void function. A failed save ends this one
// picture, and the caller's loop goes on to the next.
void capture(const Shot& shot, ui::Size size, const QString& suffix) {
    // Declared before the window host, so the executor and the store outlive the window that uses
    // them. The harness's own test host stays unopened here.
    BagScreen b;
    stage(b, shot.scene);
    auto s = b.store;
    // Tinted as the app's root tints the bag sheet.
    ui::WindowTestHost w(b.h.executor, [s] {
        return ui::NavigationStack(ui::Screen<CartView>()).environmentObject(s).tint(accentColor());
    }, size);
    const bool checkout = shot.scene == Scene::checkoutNew || shot.scene == Scene::checkoutResume ||
                          shot.scene == Scene::checkoutPending || shot.scene == Scene::pickupChooser;
    if (checkout) {
        // Matches by the start of the name, because the link's accessible name may read on with
        // the amount.
        w.tap(buttonNamed(QStringLiteral("REVIEW CHECKOUT")));
        // A new checkout asks for pickup slots as it opens, and the held transport leaves that
        // request unanswered. The flag and the slots are therefore set by hand, after the tap.
        arrange(s->isRefreshingPickupSlots, false);
        arrange(s->pickupAvailability, sampleSlots());
        // Slot 2 starts at 787000000 + 3 x 900 = 787002700 and is available; slot 1 is the
        // unavailable one.
        if (shot.scene == Scene::pickupChooser) arrange(s->selectedPickupAt, sampleSlots().slots[2].promisedAt);
        w.settle();
    }
    // Tapping the chosen slot again keeps it chosen, and scrolls the chooser into sight.
    if (shot.scene == Scene::pickupChooser)
        w.tap(ui::byText(text::uppercased(text::shortTime(sampleSlots().slots[2].promisedAt))));
    // The pickup scene at phone size, for example, becomes bag_pickup_phone.png.
    const QString path = screenshotPath(QStringLiteral("bag_%1_%2.png").arg(QString::fromUtf8(shot.name), suffix));
    ASSERT_TRUE(w.window().saveScreenshot(path, 2)) << shot.name;
    // Reading the file back shows that a decodable image reached the disk. At scale 2 a 390 by 844
    // window would give 780 by 1688 pixels.
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(int(2 * size.width), int(2 * size.height))) << shot.name;
    // Looks in the view tree, not in the pixels, and runs after saving, so the picture is there to
    // look at even when the text is missing.
    EXPECT_FALSE(w.findAll(ui::byText(shot.mustShow)).empty()) << shot.name;
}

}  // namespace

// Seven scenes at two sizes give fourteen files. A new scene needs its own name, or its pictures
// would overwrite another's.
TEST(BagScreenshot, EveryStateAtPhoneAndDesktopSize) {
    const Shot shots[] = {
        {Scene::bagFilled, "filled", QStringLiteral("YOUR BAG")},
        {Scene::bagEmpty, "empty", QStringLiteral("YOUR BAG IS EMPTY")},
        {Scene::bagLocked, "locked", QStringLiteral("This order is locked while checkout is being recovered or secure "
                                                    "payment is pending. Return to checkout to continue safely.")},
        {Scene::checkoutNew, "checkout_new", QStringLiteral("REVIEW ORDER")},
        {Scene::checkoutResume, "checkout_resume", QStringLiteral("RESUME CHECKOUT")},
        {Scene::checkoutPending, "checkout_pending", QStringLiteral("PAYMENT HAS NOT BEEN CONFIRMED")},
        {Scene::pickupChooser, "pickup", QStringLiteral("CHOOSE A PICKUP TIME")},
    };
    for (const Shot& shot : shots) {
        capture(shot, phone, QStringLiteral("phone"));
        capture(shot, desktop, QStringLiteral("desktop"));
    }
}
