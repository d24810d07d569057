// Looks at what a user would see, for the end-to-end tests:
//   screen_probe paint                 covers every monitor with a checkerboard until killed
//   screen_probe grab OUT.png          saves the whole desktop, every monitor in its place
//   screen_probe size FILE.png         prints WIDTHxHEIGHT
//   screen_probe pixel FILE.png X Y    prints the pixel as #RRGGBB
//   screen_probe fill X Y W H FILE     a window of that place, in the colour FILE holds
//                                      (#RRGGBB, read again ten times a second) until killed
//   screen_probe find FILE.png #RRGGBB X0 Y0 X1 Y1
//                                      prints "X Y", the centre of the pixels of that colour
//                                      (each channel within 12) inside the box; 1 when none
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Cells of 40 px in four colours that differ from row to row, so a picture cut from the wrong
// place, scaled or shifted does not match.
class Checkerboard : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        static const QColor kColors[] = {QColor(0x33, 0x66, 0xCC), QColor(0x22, 0xAA, 0x44),
                                         QColor(0xEE, 0xCC, 0x22), QColor(0x88, 0x33, 0x99)};
        // Counted from the desktop's origin, so the boards of several monitors make one.
        const QPoint origin = geometry().topLeft();
        QPainter p(this);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); x += 40 - (origin.x() + x) % 40) {
                const int gx = origin.x() + x;
                const int gy = origin.y() + y;
                p.fillRect(x, y, 40 - gx % 40, 1, kColors[(gx / 40 + 2 * (gy / 40)) % 4]);
            }
        }
    }
};

// A patch of "desktop" whose colour the test changes by writing a file.
class ColourPatch : public QRasterWindow {
public:
    explicit ColourPatch(QString file) : file_(std::move(file)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QFile source(file_);
            if (source.open(QIODevice::ReadOnly)) {
                const QColor next(QString::fromLatin1(source.readAll().trimmed()));
                if (next.isValid() && next != colour_) {
                    colour_ = next;
                    update();
                }
            }
        });
        timer_.start(100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), colour_);
    }

private:
    QString file_;
    QColor colour_ = Qt::black;
    QTimer timer_;
};

int findColour(const QImage& image, const QColor& wanted, QRect box) {
    long long sumX = 0;
    long long sumY = 0;
    long long count = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) <= 12 &&
                std::abs(c.green() - wanted.green()) <= 12 &&
                std::abs(c.blue() - wanted.blue()) <= 12) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0) {
        return 1;
    }
    std::printf("%lld %lld\n", sumX / count, sumY / count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "fill") == 0) {
        QGuiApplication app(argc, argv);
        ColourPatch patch(QString::fromLocal8Bit(argv[6]));
        patch.setFlags(Qt::FramelessWindowHint);
        patch.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                          std::atoi(argv[5]));
        patch.show();
        return app.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "paint") == 0) {
        QGuiApplication app(argc, argv);
        std::vector<std::unique_ptr<Checkerboard>> boards;
        for (QScreen* screen : QGuiApplication::screens()) {
            auto& board = boards.emplace_back(std::make_unique<Checkerboard>());
            board->setFlags(Qt::FramelessWindowHint);
            board->setScreen(screen);
            board->setGeometry(screen->geometry());
            board->show();
        }
        return app.exec();
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen_probe grab|size|pixel FILE [X Y]\n");
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "grab") == 0) {
        QGuiApplication app(argc, argv);
        // Every monitor in its place on the desktop; what none shows stays black.
        QImage desktop(app.primaryScreen()->virtualGeometry().size(), QImage::Format_RGB32);
        desktop.fill(Qt::black);
        {
            QPainter painter(&desktop);
            for (QScreen* screen : QGuiApplication::screens()) {
                painter.drawPixmap(
                    screen->geometry().topLeft() - screen->virtualGeometry().topLeft(),
                    screen->grabWindow(0));
            }
        }
        const bool saved = desktop.save(QString::fromLocal8Bit(argv[2]));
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
    if (std::strcmp(command, "find") == 0 && argc == 8) {
        return findColour(image, QColor(QString::fromLatin1(argv[3])),
                          QRect(QPoint(std::atoi(argv[4]), std::atoi(argv[5])),
                                QPoint(std::atoi(argv[6]), std::atoi(argv[7]))));
    }
    if (std::strcmp(command, "pixel") == 0 && argc == 5) {
        const QColor color = image.pixelColor(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%s\n", color.name().toUpper().toLatin1().constData());
        return 0;
    }
    return 2;
}
