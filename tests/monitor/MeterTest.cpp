#include "monitor/Meter.h"

#include "support/Render.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>

namespace {

const QColor tint(251, 191, 36);

// Drawn in the tint, well opaque.
bool isTinted(const QColor& c)
{
    return c.alpha() > 120 && c.blue() < 110 && c.red() > 200;
}

// The bar's colour at `x` on its middle line.
QColor barAt(double value, int x)
{
    Meter meter(QStringLiteral("CPU"), tint);
    meter.setValue(value);
    meter.resize(200, meter.sizeHint().height());
    const QImage image = Render::onTransparent(meter);
    return image.pixelColor(x, image.height() - 3);
}

TEST(MeterTest, BarFillsToTheValueWithAStubAtZero)
{
    const struct {
        double value;
        int x;
        bool tinted;
    } table[] = {
        {0, 2, true}, {0, 10, false},        // 2 % stub: 4 of 200 points
        {0.5, 95, true}, {0.5, 105, false},  //
        {1.5, 197, true},                    // full bar
        {-1, 2, true}, {-1, 10, false},      //
    };
    for (const auto& row : table) {
        const QColor c = barAt(row.value, row.x);
        if (row.tinted)
            EXPECT_TRUE(isTinted(c)) << row.value << " at " << row.x;
        else
            EXPECT_EQ(c.alpha(), 26) << row.value << " at " << row.x; // the white 10 % track
    }
}

// A screen reader reads the meter as a progress bar named by its title, with
// the figure it shows as its value.
TEST(MeterTest, ReadsAsAProgressBarWithItsFigure)
{
    Meter meter(QStringLiteral("Memory"), tint);
    meter.setValue(0.42);
    meter.setText(QStringLiteral("6.7 of 16 GB"));
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(&meter);
    EXPECT_EQ(reading->role(), QAccessible::ProgressBar);
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Memory"));
    EXPECT_EQ(reading->text(QAccessible::Value), QStringLiteral("6.7 of 16 GB"));
    EXPECT_EQ(reading->valueInterface()->currentValue().toInt(), 42);
}

} // namespace
