/*
 * Builds the tip cards from a table of texts and stacks them by hand, without a Qt layout.
 * layoutFor() both measures and places, so the height reported to the outside and the positions
 * given to the children come from the same arithmetic. Changes to the tips go through relayout(),
 * because they can alter the height while the width stays the same. The recording tip is the one
 * part that comes and goes after construction.
 */
#include "app/screens/help_list.h"

#include <algorithm>

#include <QStringList>

#include "app/components/base/text_block.h"
#include "app/components/glass/glass_container.h"
#include "app/screens/help_tip.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

struct TipText {
    char16_t icon;
    QString text;
};

struct SectionText {
    QString heading;
    std::vector<TipText> tips;
};

// The order matters to the setters: setShortcutLabel() rewrites the first tip of the first
// section, and setRecordingShortcuts() appends to the last section. A tip put before the capture
// tip, or a section added at the end, changes what those two act on.
std::vector<SectionText> sectionTexts(const QString& shortcutLabel) {
    return {
        {QStringLiteral("CAPTURE"),
         {{icons::keyboard, HelpList::captureTip(shortcutLabel)},
          {icons::highlightAlt,
           QStringLiteral("Drag to select an area \u2014 drag its handles to resize")},
          {icons::keyboardReturn, QStringLiteral("Esc cancels at any time")}}},
        {QStringLiteral("ANNOTATE"),
         {{icons::cropSquare, QStringLiteral("Rectangle, arrow, pen, highlighter and text tools")},
          {icons::palette, QStringLiteral("Pick a colour, or the rainbow swatch for any colour")},
          {icons::undo, QStringLiteral("Undo removes the last mark")}}},
        {QStringLiteral("SHARE"),
         {{icons::contentCopy, QStringLiteral("Copy puts the image on the clipboard")},
          {icons::save, QStringLiteral("Save writes it to a PNG file")},
          {icons::link, QStringLiteral("Upload creates a link and copies it")}}},
        {QStringLiteral("TRAY ICON"),
         {{icons::mouse,
           QStringLiteral("Left-click takes a screenshot, right-click opens the menu")}}},
    };
}

TextStyle headingStyle(const PictavoPalette& palette) {
    return eyebrow(palette);
}

}  // namespace

QString HelpList::captureTip(const QString& shortcutLabel) {
    return QStringLiteral("Press ") + shortcutLabel +
           QStringLiteral(", or left-click the tray icon");
}

// With record "F9", pause "F10" and no overlay the result is "F9 starts and stops a recording, F10
// pauses and resumes it". With pause alone it is "F10 pauses and resumes a recording".
// setRecordingShortcuts() takes an empty result as the order to remove the tip.
QString HelpList::recordingTip(const std::optional<RecordingShortcuts>& shortcuts) {
    if (!shortcuts) {
        return {};
    }
    QStringList parts;
    if (!shortcuts->record.isEmpty()) {
        parts << shortcuts->record + QStringLiteral(" starts and stops a recording");
    }
    if (!shortcuts->pause.isEmpty()) {
        // "it" only where the recording was just named.
        parts << shortcuts->pause + (shortcuts->record.isEmpty()
                                         ? QStringLiteral(" pauses and resumes a recording")
                                         : QStringLiteral(" pauses and resumes it"));
    }
    if (!shortcuts->overlay.isEmpty()) {
        parts << shortcuts->overlay + QStringLiteral(" opens the quick overlay");
    }
    return parts.join(QStringLiteral(", "));
}

HelpList::HelpList(const PictavoPalette& palette, const QString& shortcutLabel,
                   const std::optional<RecordingShortcuts>& recordingShortcuts, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // QScrollArea reads this flag from the policy of a widget without a layout, not from
    // hasHeightForWidth(). Without it the scroll area would not ask for the height that wrapped
    // tips need at its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const SectionText& text : sectionTexts(shortcutLabel)) {
        Section section{};
        section.heading = new TextBlock(palette, {text.heading}, headingStyle,
                                        TextBlock::Options{.alignment = Qt::AlignLeft}, this);
        // The inset has to match layoutFor(), which counts the same paddings when it works out the
        // tips' width and the card's height.
        section.card = new GlassContainer(
            palette,
            GlassContainer::Options{
                .radius = kCardRadius,
                .inset = QMargins(kCardPaddingH, kCardPaddingV, kCardPaddingH, kCardPaddingV)},
            this);
        // The tips sit in a widget of their own inside the card, so layoutFor() places them from 0
        // and leaves the padding to the card.
        section.tipColumn = new QWidget;
        section.tipColumn->setAttribute(Qt::WA_TranslucentBackground);
        section.card->setChild(section.tipColumn);
        for (const TipText& tip : text.tips) {
            section.tips.push_back(new HelpTip(palette, tip.icon, tip.text, section.tipColumn));
        }
        sections_.push_back(std::move(section));
    }
    // Needs the sections in place, since it works on the last one. When there is no tip to show it
    // returns without a layout, and the first placing is left to resizeEvent().
    setRecordingShortcuts(recordingShortcuts);
}

void HelpList::setShortcutLabel(const QString& shortcutLabel) {
    sections_.front().tips.front()->setText(captureTip(shortcutLabel));
    // A longer label can break onto another line, which moves everything below it.
    relayout();
}

void HelpList::setRecordingShortcuts(const std::optional<RecordingShortcuts>& shortcuts) {
    const QString text = recordingTip(shortcuts);
    Section& last = sections_.back();
    if (text.isEmpty()) {
        if (recordingTip_) {
            // The pointer leaves the section's list before the widget is deleted, so relayout()
            // does not reach a deleted tip. Setting the member to null lets a later call create
            // the tip anew.
            std::erase(last.tips, recordingTip_);
            delete recordingTip_;
            recordingTip_ = nullptr;
            relayout();
        }
        return;
    }
    if (recordingTip_) {
        recordingTip_->setText(text);
    } else {
        // Takes the current palette, because the theme may have changed since the constructor ran.
        recordingTip_ = new HelpTip(pictavoPalette(), icons::videocam, text, last.tipColumn);
        // Qt leaves a child hidden when it is added to a parent that is already visible, so it has
        // to be shown explicitly.
        recordingTip_->show();
        last.tips.push_back(recordingTip_);
    }
    relayout();
}

void HelpList::relayout() {
    // This only tells the parent that the hints have changed. A resize may follow later, or not at
    // all if the size stays the same, so the children are also placed at once for the present
    // width.
    updateGeometry();
    layoutFor(width(), true);
}

std::vector<TextBlock*> HelpList::headings() const {
    std::vector<TextBlock*> out;
    for (const Section& s : sections_) {
        out.push_back(s.heading);
    }
    return out;
}

std::vector<GlassContainer*> HelpList::cards() const {
    std::vector<GlassContainer*> out;
    for (const Section& s : sections_) {
        out.push_back(s.card);
    }
    return out;
}

std::vector<HelpTip*> HelpList::tips() const {
    std::vector<HelpTip*> out;
    for (const Section& s : sections_) {
        out.insert(out.end(), s.tips.begin(), s.tips.end());
    }
    return out;
}

void HelpList::paletteChanged() {
    applyPictavoPalette(this, pictavoPalette());
}

// A width of 480 leaves 440 for a card and 408 for its tips. If the first heading is 14 high, its
// card starts at 68 + 14 + 8 = 90; three tips of 34 make that card 102 + 12 = 114 high, and the
// next heading starts at 204 + 20 = 224. The method can be const because it moves the child
// widgets and leaves the members alone.
int HelpList::layoutFor(int width, bool place) const {
    const int inner = std::max(0, width - kMarginLeft - kMarginRight);
    const int tipWidth = std::max(0, inner - 2 * kCardPaddingH);
    int y = kMarginTop;
    for (const Section& s : sections_) {
        // Comparing addresses finds the first section, which has the top margin above it instead
        // of a gap. This works only while s is a reference into sections_, not a copy.
        if (&s != &sections_.front()) {
            y += kSectionGap;
        }
        const int headingHeight = s.heading->sizeHint().height();
        if (place) {
            s.heading->setGeometry(kMarginLeft + kHeadingInset, y,
                                   std::max(0, inner - kHeadingInset), headingHeight);
        }
        y += headingHeight + kHeadingGap;
        int tipsHeight = 0;
        for (HelpTip* tip : s.tips) {
            const int h = tip->heightForWidth(tipWidth);
            if (place) {
                tip->setGeometry(0, tipsHeight, tipWidth, h);
            }
            tipsHeight += h;
        }
        const int cardHeight = tipsHeight + 2 * kCardPaddingV;
        if (place) {
            s.card->setGeometry(kMarginLeft, y, inner, cardHeight);
        }
        y += cardHeight;
    }
    return y + kMarginBottom;
}

// Adds back exactly what layoutFor() takes off: a widest tip of 400 gives 400 + 40 + 32 = 472,
// from which layoutFor() arrives at 400 again. Headings have no say in the width.
QSize HelpList::sizeHint() const {
    int width = 0;
    for (const HelpTip* tip : tips()) {
        width = std::max(width, tip->sizeHint().width());
    }
    width += kMarginLeft + kMarginRight + 2 * kCardPaddingH;
    return QSize(width, layoutFor(width, false));
}

int HelpList::heightForWidth(int width) const {
    return layoutFor(width, false);
}

void HelpList::resizeEvent(QResizeEvent* e) {
    // Only the width counts here. The content keeps the height that its width calls for, even when
    // the widget was made taller or shorter.
    layoutFor(width(), true);
    QWidget::resizeEvent(e);
}

}  // namespace pictavo
