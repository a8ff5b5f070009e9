#include <gtest/gtest.h>
#include <QFile>
#include "support/test_data.h"
TEST(Smoke, PkiGenerated) { EXPECT_TRUE(QFile::exists(testsupport::pkiFile("ca.pem"))); }
