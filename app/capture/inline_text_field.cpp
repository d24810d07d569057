#include "app/capture/inline_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace pictavo {

InlineTextField::InlineTextField(std::uint32_t color, double fontSize, QWidget* parent)
    : QTextEdit(parent) {
    setFrameStyle(QFrame::NoFrame);
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    document()->setDocumentMargin(0);
    setCursorWidth(2);

    QFont font = this->font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    font.setWeight(QFont::DemiBold);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, QColor::fromRgba(color));
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);

    auto* halo = new QGraphicsDropShadowEffect(this);
    halo->setColor(QColor(0, 0, 0, 179));
    halo->setBlurRadius(4);
    halo->setOffset(0, 0);
    setGraphicsEffect(halo);

    connect(document(), &QTextDocument::contentsChanged, this, [this] { fitToText(); });
    fitToText();
}

void InlineTextField::detach() {
    onCommit_ = {};
    onCancel_ = {};
}

void InlineTextField::fitToText() {
    const QSizeF text = document()->documentLayout()->documentSize();
    const int width =
        std::clamp(static_cast<int>(std::ceil(text.width())) + 4, kMinWidth, kMaxWidth);
    const int height = std::max(static_cast<int>(std::ceil(text.height())), fontMetrics().height());
    resize(width, height);
}

void InlineTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (auto cancel = std::exchange(onCancel_, {})) {
            onCommit_ = {};
            cancel();
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void InlineTextField::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    if (auto commit = std::exchange(onCommit_, {})) {
        onCancel_ = {};
        commit();
    }
}

}  // namespace pictavo
