#include "host/linux/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include "core/async/block_on.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::waitUntil;

// What another program reads from the clipboard. xclip asks this process for the data, so the
// event loop keeps running meanwhile.
QByteArray readClipboard(const QString& target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    EXPECT_TRUE(xclip.waitForStarted(5000));
    EXPECT_TRUE(waitUntil([&xclip] { return xclip.state() == QProcess::NotRunning; }, 10000));
    return xclip.readAllStandardOutput();
}

// Noise does not compress: the PNG is large enough to cross the selection in pieces.
QByteArray noisePng(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            row[x] = 0xFF000000u | random.generate();
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        PICTAVO_REQUIRE_TOOL("xclip");
    }
    QtClipboard clipboard_;
};

TEST_F(X11ClipboardTest, OffersThePngBytesAloneAsImagePng) {
    EXPECT_TRUE(clipboard_.canHoldImages());
    const QByteArray png = noisePng(400);
    ASSERT_GT(png.size(), 400 * 1024);
    blockOn(clipboard_.writePng(png));

    EXPECT_EQ(readClipboard(QStringLiteral("image/png")), png);
    const QList<QByteArray> targets = readClipboard(QStringLiteral("TARGETS")).split('\n');
    EXPECT_TRUE(targets.contains("image/png"));
    for (const QByteArray& target : targets) {
        EXPECT_FALSE(target.startsWith("image/") && target != "image/png") << target.data();
        EXPECT_FALSE(target.startsWith("text/") || target == "UTF8_STRING") << target.data();
    }
}

TEST_F(X11ClipboardTest, TextReplacesTheImage) {
    blockOn(clipboard_.writePng(noisePng(16)));
    const std::string link = "https://files.example/a\u00e9b.png";
    blockOn(clipboard_.writeText(link));

    EXPECT_EQ(readClipboard(QStringLiteral("UTF8_STRING")).toStdString(), link);
    EXPECT_TRUE(readClipboard(QStringLiteral("image/png")).isEmpty());
}

}  // namespace
}  // namespace pictavo
