#include <gtest/gtest.h>

#include <QString>

#include "platform/observation/observable.h"

namespace {

using namespace observation;

struct Model : ObservableObject {
    Published<int> count{this, 0};
    Published<QString> title{this, QStringLiteral("Menu")};
};

// Counts how often it is told that something it read changed.
struct Reader : Dependent {
    int told = 0;
    void dependencyChanged() override { ++told; }
};

TEST(Observation, AReaderIsToldOnlyAboutTheValuesItReadUntilItForgetsThem) {
    Model model;
    Reader reader;
    {
        Tracking tracking(&reader);
        (void)model.count.get();
        (void)model.count.get();  // read twice, remembered once
    }
    (void)model.title.get();  // outside tracking: nobody depends on it
    EXPECT_EQ(reader.dependencyCount(), 1u);
    model.title = QStringLiteral("Specials");
    EXPECT_EQ(reader.told, 0);
    model.count = 1;
    EXPECT_EQ(reader.told, 1);
    model.count = 1;  // unchanged: nothing to tell
    EXPECT_EQ(reader.told, 1);
    model.count.modify([](int& c) { ++c; });
    EXPECT_EQ(reader.told, 2);

    reader.clearDependencies();
    model.count = 5;
    EXPECT_EQ(reader.told, 2);
}

TEST(Observation, NestedTrackingRemembersForTheInnermostAndAnUntypedChangeTellsEveryReader) {
    Model model;
    Reader outer, inner;
    {
        Tracking a(&outer);
        (void)model.count.get();
        {
            Tracking b(&inner);
            (void)model.title.get();
        }
        Tracking none(nullptr);  // a pause: reads for nobody
        (void)model.title.get();
    }
    model.title = QStringLiteral("x");
    EXPECT_EQ(outer.told, 0);
    EXPECT_EQ(inner.told, 1);

    int subscribed = 0;
    Subscription s = model.subscribe([&] { ++subscribed; });
    model.publishChange();
    EXPECT_EQ(outer.told, 1);
    EXPECT_EQ(inner.told, 2);
    EXPECT_EQ(subscribed, 1);
    model.count = 9;  // a published value tells the subscribers too
    EXPECT_EQ(subscribed, 2);
}

// A value only its owner changes: the owner writes it and may hand it on as a Published; others only read it.
class Ledger : public ObservableObject {
public:
    OwnedPublished<int, Ledger> total{this, 0};
    void add(int n) { total.modify([n](int& t) { t += n; }); }
    void reset() { total = 0; }
    Published<int>& writable() { return total; }
};

template <class L>
concept assignableFromOutside = requires(L& l) { l.total = 1; };
template <class L>
concept settableFromOutside = requires(L& l) { l.total.set(1); };
template <class L>
concept modifiableFromOutside = requires(L& l) { l.total.modify([](int&) {}); };
template <class L>
concept passedOnFromOutside = requires(L& l, Published<int>*& p) { p = &l.total; };
struct Tally : ObservableObject {
    Published<int> total{this, 0};
};
static_assert(assignableFromOutside<Tally> && settableFromOutside<Tally> && modifiableFromOutside<Tally> &&
              passedOnFromOutside<Tally>);
static_assert(!assignableFromOutside<Ledger> && !settableFromOutside<Ledger> && !modifiableFromOutside<Ledger> &&
              !passedOnFromOutside<Ledger>);

TEST(Observation, AnOwnedValueIsReadByAllAndChangedOnlyByItsOwnerAsAPublishedIs) {
    Ledger ledger;
    Reader reader;
    {
        Tracking t(&reader);
        EXPECT_EQ(ledger.total.get(), 0);
    }
    int subscribed = 0;
    Subscription s = ledger.subscribe([&] { ++subscribed; });
    ledger.add(3);
    EXPECT_EQ(ledger.total(), 3);
    EXPECT_EQ(reader.told, 1);
    EXPECT_EQ(subscribed, 1);
    ledger.writable().set(3);  // unchanged: nothing to tell
    EXPECT_EQ(reader.told, 1);
    ledger.reset();
    EXPECT_EQ(static_cast<const int&>(ledger.total), 0);
    EXPECT_EQ(reader.told, 2);
    EXPECT_EQ(subscribed, 2);
}

TEST(Observation, SourcesAndDependentsMayGoInEitherOrder) {
    Reader survivor;
    {
        Model model;
        Tracking t(&survivor);
        (void)model.count.get();
    }  // the source goes first
    EXPECT_EQ(survivor.dependencyCount(), 1u);
    survivor.clearDependencies();

    Model model;
    {
        Reader gone;
        Tracking t(&gone);
        (void)model.count.get();
    }  // the dependent goes first
    model.count = 3;  // tells nobody, touches nothing freed
    EXPECT_FALSE(isTracking());
}

}  // namespace
