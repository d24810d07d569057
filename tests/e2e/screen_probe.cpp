// Looks at what a user would see, for the end-to-end tests:
//   screen_probe paint                 covers the screen with a checkerboard until killed
//   screen_probe grab OUT.png          saves the whole X screen
//   screen_probe size FILE.png         prints WIDTHxHEIGHT
//   screen_probe pixel FILE.png X Y    prints the pixel as #RRGGBB
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {

// Cells of 40 px in four colours that differ from row to row, so a picture cut from the wrong
// place, scaled or shifted does not match.
class Checkerboard : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        static const QColor kColors[] = {QColor(0x33, 0x66, 0xCC), QColor(0x22, 0xAA, 0x44),
                                         QColor(0xEE, 0xCC, 0x22), QColor(0x88, 0x33, 0x99)};
        QPainter p(this);
        for (int y = 0; y < height(); y += 40) {
            for (int x = 0; x < width(); x += 40) {
                p.fillRect(x, y, 40, 40, kColors[(x / 40 + 2 * (y / 40)) % 4]);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "paint") == 0) {
        QGuiApplication app(argc, argv);
        Checkerboard board;
        board.setFlags(Qt::FramelessWindowHint);
        board.setGeometry(app.primaryScreen()->geometry());
        board.show();
        return app.exec();
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen_probe grab|size|pixel FILE [X Y]\n");
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "grab") == 0) {
        QGuiApplication app(argc, argv);
        const bool saved = app.primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]));
        return saved ? 0 : 1;
    }
    const QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) {
        std::fprintf(stderr, "screen_probe: %s is not an image\n", argv[2]);
        return 1;
    }
    if (std::strcmp(command, "size") == 0) {
        std::printf("%dx%d\n", image.width(), image.height());
        return 0;
    }
    if (std::strcmp(command, "pixel") == 0 && argc == 5) {
        const QColor color = image.pixelColor(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%s\n", color.name().toUpper().toLatin1().constData());
        return 0;
    }
    return 2;
}
