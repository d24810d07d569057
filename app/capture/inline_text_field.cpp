/*
 * Text box that is typed in directly over the picture: it wraps at a fixed width, grows with its
 * text and paints its own caret. Every content change runs fitToText(), while focus and cursor
 * moves drive the caret's blink timer. Editing ends through one of two callbacks, commit on losing
 * the focus or cancel on Escape, and taking one clears the other. The owner reads shownText()
 * during the commit, while the layout that broke the lines still exists.
 */
#include "app/capture/inline_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace pictavo {

namespace {

// Space kept right of the widest line for the caret.
constexpr int kCaretRoom = 4;

// How much wider the committed (bold) text runs than the typed (semi-bold) one.
double boldWidening(const QFont& typed) {
    static const QString kSample =
        QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
    QFont bold = QGuiApplication::font();
    bold.setPixelSize(typed.pixelSize());
    bold.setWeight(QFont::Bold);
    bold.setHintingPreference(QFont::PreferNoHinting);
    const double typedWidth = QFontMetricsF(typed).horizontalAdvance(kSample);
    const double boldWidth = QFontMetricsF(bold).horizontalAdvance(kSample);
    // Never below 1, so the typed text is never given more width than the room itself.
    return typedWidth > 0 ? std::max(1.0, boldWidth / typedWidth) : 1.0;
}

}  // namespace

// A room of zero, as from a click on the selection's right edge, becomes a width of 1.
InlineTextField::InlineTextField(std::uint32_t color, double fontSize, int room, QWidget* parent)
    : QTextEdit(parent),
      maxWidth_(std::clamp(room, 1, kMaxWidth)),
      color_(QColor::fromRgba(color)) {
    setFrameStyle(QFrame::NoFrame);
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    document()->setDocumentMargin(0);
    // The caret is painted here: in the text's colour, whatever the style does with its own.
    setCursorWidth(0);

    QFont font = this->font();
    // Set in pixels before boldWidening() reads pixelSize(), which is -1 for a font sized in
    // points.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // Lines break where the committed bold text would still fit the room.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a long word breaks as well
    // With maxWidth_ 104 and a widening of 1.25, lines wrap at (104 - 4) / 1.25 = 80 pixels. A
    // maxWidth_ of 4 or less would give zero or a negative width, hence the floor of 1.
    setLineWrapColumnOrWidth(
        std::max(1, static_cast<int>(std::floor((maxWidth_ - kCaretRoom) / boldWidening(font)))));
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color_);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);

    auto* halo = new QGraphicsDropShadowEffect(this);
    halo->setColor(QColor(0, 0, 0, 179));
    halo->setBlurRadius(4);
    halo->setOffset(0, 0);
    setGraphicsEffect(halo);

    connect(document(), &QTextDocument::contentsChanged, this, [this] { fitToText(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus()) {
            restartCaret();
        }
    });
    connect(&caretBlink_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        viewport()->update();
    });
    fitToText();
}

// In viewport coordinates, so the scroll offsets are subtracted. Before the block has any laid-out
// line, the caret stands at the top left.
QRect InlineTextField::caretRect() const {
    const QTextCursor cursor = textCursor();
    const QTextLayout* layout = cursor.block().layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return QRect(0, 0, kCaretWidth, fontMetrics().height());
    }
    const int at = cursor.positionInBlock();
    const QTextLine line = layout->lineForTextPosition(at);
    const QTextLine shown = line.isValid() ? line : layout->lineAt(layout->lineCount() - 1);
    const QPointF origin = layout->position();
    const double x = origin.x() + shown.cursorToX(at) - horizontalScrollBar()->value();
    const double y = origin.y() + shown.y() - verticalScrollBar()->value();
    return QRect(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), kCaretWidth,
                 static_cast<int>(std::ceil(shown.height())));
}

// The flash time covers a whole on and off cycle, so 1000 ms toggles the caret every 500. Below 2
// the halved interval would be 0 and the timer would fire without pause.
void InlineTextField::restartCaret() {
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash >= 2) {
        caretBlink_.start(flash / 2);
    } else {
        caretBlink_.stop();  // a desktop that does not blink the caret
    }
    viewport()->update();
}

void InlineTextField::stopCaret() {
    caretBlink_.stop();
    caretShown_ = false;
    viewport()->update();
}

void InlineTextField::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (caretShown_ && hasFocus()) {
        QPainter painter(viewport());
        painter.fillRect(caretRect(), color_);
    }
}

void InlineTextField::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    restartCaret();
}

// Called by the owner before it hides the frame, so the focus lost by hiding cannot commit again.
void InlineTextField::detach() {
    onCommit_ = {};
    onCancel_ = {};
}

// Turns soft wraps into real line breaks: "hello world" wrapped after "hello" comes back as
// "hello\nworld". Spaces ending a paragraph's last line are kept.
QString InlineTextField::shownText() const {
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        const int count = layout ? layout->lineCount() : 0;
        if (count == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            if (i + 1 < count) {
                // The space (or line separator) the line was broken at.
                while (!part.isEmpty() && part.back().isSpace()) {
                    part.chop(1);
                }
            }
            lines << part;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void InlineTextField::fitToText() {
    const QSizeF text = document()->documentLayout()->documentSize();
    // The lower bound is capped at maxWidth_ because std::clamp needs its bounds in order.
    // Resizing does not rewrap the text, as the wrap width is fixed.
    const int width = std::clamp(static_cast<int>(std::ceil(document()->idealWidth())) + kCaretRoom,
                                 std::min(kMinWidth, maxWidth_), maxWidth_);
    const int height = std::max(static_cast<int>(std::ceil(text.height())), fontMetrics().height());
    resize(width, height);
}

void InlineTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (auto cancel = std::exchange(onCancel_, {})) {
            onCommit_ = {};
            cancel();
        }
        // Accepted even with no callback left, so Escape does not travel on to the parent.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void InlineTextField::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    stopCaret();
    // A context menu or another window takes the focus only for a while; it comes back here.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    // Moved to a local first: the callback may call detach(), which empties the members while it
    // is still running.
    if (auto commit = std::exchange(onCommit_, {})) {
        onCancel_ = {};
        commit();
    }
}

}  // namespace pictavo
