#include "platform/keychain/memory_keychain.h"

#include <gtest/gtest.h>

using keychain::Failure;
using keychain::MemoryKeychain;
using keychain::ReadResult;

namespace {
const QString kService = QStringLiteral("org.example.deli");
}

TEST(MemoryKeychain, WritesReplaceAndRemoveByServiceAndAccount) {
    MemoryKeychain chain;
    EXPECT_TRUE(chain.read(kService, "contact").isAbsent());

    ASSERT_TRUE(chain.write(kService, "contact", "Ada"));
    ASSERT_TRUE(chain.write(kService, "contact", "Grace"));
    ASSERT_TRUE(chain.write(kService, "QD-1", "token"));
    ASSERT_TRUE(chain.write("other.service", "contact", "Linus"));
    EXPECT_EQ(chain.read(kService, "contact"), ReadResult::found("Grace"));
    EXPECT_EQ(chain.read(kService, "QD-1"), ReadResult::found("token"));
    EXPECT_EQ(chain.read("other.service", "contact"), ReadResult::found("Linus"));

    ASSERT_TRUE(chain.remove(kService, "contact"));
    EXPECT_TRUE(chain.read(kService, "contact").isAbsent());
    EXPECT_EQ(chain.read("other.service", "contact"), ReadResult::found("Linus"));
    EXPECT_TRUE(chain.remove(kService, "never-written"));  // removing nothing is not an error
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

        EXPECT_EQ(chain.read(kService, "kept").status(), c.existing);
        EXPECT_EQ(chain.read(kService, "missing").status(), c.missing);
        const auto write = chain.write(kService, "kept", "replaced");
        const auto remove = chain.remove(kService, "kept");
        if (c.writeFailure) {
            ASSERT_FALSE(write);
            EXPECT_EQ(write.error().kind, *c.writeFailure);
            ASSERT_FALSE(remove);
            EXPECT_EQ(remove.error().kind, *c.writeFailure);
            // A refused write or removal leaves the stored value alone.
            chain.setState(MemoryKeychain::State::available);
            EXPECT_EQ(chain.read(kService, "kept"), ReadResult::found("secret"));
        } else {
            EXPECT_TRUE(write);
            EXPECT_TRUE(remove);
            EXPECT_FALSE(chain.contains(kService, "kept"));
        }
    }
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
