#include "platform/keychain/memory_keychain.h"

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"

#include <gtest/gtest.h>

using keychain::Failure;
using keychain::MemoryKeychain;
using keychain::ReadResult;

namespace {
const QString kService = QStringLiteral("org.example.deli");

template <class T>
T run(rt::Task<T> task) {
    rt::ManualExecutor executor;
    return rt::runSync(executor, std::move(task));
}
}  // namespace

TEST(MemoryKeychain, WritesReplaceAndRemoveByServiceAndAccount) {
    MemoryKeychain chain;
    EXPECT_TRUE(run(chain.read(kService, "contact")).isAbsent());

    ASSERT_TRUE(run(chain.write(kService, "contact", "Ada")));
    ASSERT_TRUE(run(chain.write(kService, "contact", "Grace")));
    ASSERT_TRUE(run(chain.write(kService, "QD-1", "token")));
    ASSERT_TRUE(run(chain.write("other.service", "contact", "Linus")));
    EXPECT_EQ(run(chain.read(kService, "contact")), ReadResult::found("Grace"));
    EXPECT_EQ(run(chain.read(kService, "QD-1")), ReadResult::found("token"));
    EXPECT_EQ(run(chain.read("other.service", "contact")), ReadResult::found("Linus"));

    ASSERT_TRUE(run(chain.remove(kService, "contact")));
    EXPECT_TRUE(run(chain.read(kService, "contact")).isAbsent());
    EXPECT_EQ(run(chain.read("other.service", "contact")), ReadResult::found("Linus"));
    EXPECT_TRUE(run(chain.remove(kService, "never-written")));  // removing nothing is not an error
}

// What each switch does to an existing and a missing item, mirroring the desktop keychain: a locked keyring
// still knows which items exist, it just cannot give their secrets.
TEST(MemoryKeychain, SwitchesReproduceTheRealFailures) {
    struct Case {
        MemoryKeychain::State state;
        bool failWrites;
        ReadResult::Status existing, missing;
        std::optional<Failure::Kind> writeFailure;
    };
    using S = ReadResult::Status;
    using K = Failure::Kind;
    const Case cases[] = {
        {MemoryKeychain::State::available, false, S::found, S::absent, std::nullopt},
        {MemoryKeychain::State::available, true, S::found, S::absent, K::failed},
        {MemoryKeychain::State::unreachable, false, S::unavailable, S::unavailable, K::unreachable},
        {MemoryKeychain::State::locked, false, S::unavailable, S::absent, K::locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.failWrites);
        MemoryKeychain chain;
        chain.put(kService, "kept", "secret");
        chain.setState(c.state);
        chain.setFailWrites(c.failWrites);

        EXPECT_EQ(run(chain.read(kService, "kept")).status(), c.existing);
        EXPECT_EQ(run(chain.read(kService, "missing")).status(), c.missing);
        const auto write = run(chain.write(kService, "kept", "replaced"));
        const auto remove = run(chain.remove(kService, "kept"));
        if (c.writeFailure) {
            ASSERT_FALSE(write);
            EXPECT_EQ(write.error().kind, *c.writeFailure);
            ASSERT_FALSE(remove);
            EXPECT_EQ(remove.error().kind, *c.writeFailure);
            // A refused write or removal leaves the stored value alone.
            chain.setState(MemoryKeychain::State::available);
            EXPECT_EQ(run(chain.read(kService, "kept")), ReadResult::found("secret"));
        } else {
            EXPECT_TRUE(write);
            EXPECT_TRUE(remove);
            EXPECT_FALSE(chain.contains(kService, "kept"));
        }
    }
}

// A slow keyring answers late, on the executor's clock, and its changes take effect only then, in the order
// they were asked.
TEST(MemoryKeychain, ADelayedKeychainAnswersLateAndChangesThen) {
    rt::ManualExecutor executor;
    MemoryKeychain chain;
    chain.setDelay(std::chrono::seconds(5));
    std::optional<keychain::WriteResult> written;
    rt::spawn(executor, [](MemoryKeychain& c, std::optional<keychain::WriteResult>& out) -> rt::Task<void> {
        out = co_await c.write(kService, "contact", "Ada");
    }(chain, written));
    executor.runUntilIdle();
    executor.advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(written);
    EXPECT_FALSE(chain.contains(kService, "contact"));
    executor.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(written && *written);
    EXPECT_EQ(chain.value(kService, "contact"), QString("Ada"));
    EXPECT_EQ(chain.changes(), (std::vector<MemoryKeychain::Change>{
                                   {MemoryKeychain::Change::Kind::write, kService, "contact", "Ada"}}));
}

TEST(KeychainReadResult, OnlyAFoundValueCountsAsAValue) {
    EXPECT_EQ(ReadResult::found("").valueIfFound(), std::optional<QString>(""));
    EXPECT_EQ(ReadResult::absent().valueIfFound(), std::nullopt);
    const auto unavailable = ReadResult::unavailable({Failure::Kind::locked, "locked"});
    EXPECT_EQ(unavailable.valueIfFound(), std::nullopt);
    EXPECT_TRUE(unavailable.isUnavailable());
    EXPECT_FALSE(unavailable.isAbsent());
    EXPECT_EQ(unavailable.failure().kind, Failure::Kind::locked);
}
