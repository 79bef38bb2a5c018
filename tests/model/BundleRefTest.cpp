#include "model/BundleRef.h"

#include <QVariant>

#include <gtest/gtest.h>

TEST(BundleRef, SurvivesAQVariantTripAndComparesByPublication)
{
    ClockBundle bundle;
    bundle.lang = QStringLiteral("ar");
    const BundleRef published(bundle);

    // Views hand the bundle through QML as a variant: it must come back whole.
    const QVariant carried = QVariant::fromValue(published);
    const BundleRef back = carried.value<BundleRef>();
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back->lang, QStringLiteral("ar"));
    EXPECT_EQ(back, published) << "the same publication";

    EXPECT_FALSE(BundleRef(bundle) == published) << "an equal bundle published anew is news";
    EXPECT_FALSE(BundleRef().isValid());
    EXPECT_EQ(BundleRef(), BundleRef());
}
