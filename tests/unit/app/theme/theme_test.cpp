#include <cmath>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/theme/app_theme.h"
#include "app/theme/fonts.h"
#include "app/theme/icons.h"
#include "app/theme/image_effects.h"
#include "app/theme/pictavo_palette.h"
#include "app/theme/text_styles.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// --- The palette, field by field ------------------------------------

struct FieldCase {
    const char* name;
    QColor (PictavoPalette::*field)() const;
    QRgb light;
    QRgb dark;
};

class PaletteFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PaletteFieldTest, HasTheValueOfTheText) {
    const FieldCase c = GetParam();
    EXPECT_EQ((PictavoPalette::light().*c.field)().rgba(), c.light) << c.name << " light";
    EXPECT_EQ((PictavoPalette::dark().*c.field)().rgba(), c.dark) << c.name << " dark";
}

INSTANTIATE_TEST_SUITE_P(
    Palette, PaletteFieldTest,
    ::testing::Values(
        FieldCase{"background", &PictavoPalette::background, 0xFFF3F8F9, 0xFF04141A},
        FieldCase{"surface", &PictavoPalette::surface, 0xFFFFFFFF, 0xFF08161C},
        FieldCase{"textPrimary", &PictavoPalette::textPrimary, 0xFF0D2A31, 0xFFE2F2F6},
        FieldCase{"textMuted", &PictavoPalette::textMuted, 0xFF47606A, 0xFF8FB3BC},
        FieldCase{"accent", &PictavoPalette::accent, 0xFF0F7A90, 0xFF3FBCC9},
        FieldCase{"glassTint", &PictavoPalette::glassTint, 0x8CFFFFFF, 0x9E06161C},
        FieldCase{"hairline", &PictavoPalette::hairline, 0x1F0D2A31, 0x1AFFFFFF},
        FieldCase{"subtleFill", &PictavoPalette::subtleFill, 0x0A0D2A31, 0x0DFFFFFF},
        FieldCase{"outline", &PictavoPalette::outline, 0x330D2A31, 0x42FFFFFF},
        FieldCase{"selectedFill", &PictavoPalette::selectedFill, 0x140D2A31, 0x21FFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictavoPalette, IsLightOnlyInTheLightVariant) {
    EXPECT_TRUE(PictavoPalette::light().isLight());
    EXPECT_FALSE(PictavoPalette::dark().isLight());
    EXPECT_EQ(PictavoPalette(), PictavoPalette::light());
    EXPECT_EQ(PictavoPalette::forDark(true), PictavoPalette::dark());
    EXPECT_EQ(PictavoPalette::forDark(false), PictavoPalette::light());
}

TEST(PictavoPalette, BrandColoursAreFixed) {
    EXPECT_EQ(PictavoPalette::brandPrimary().rgba(), 0xFF1F97B0u);
    EXPECT_EQ(PictavoPalette::brandSecondary().rgba(), 0xFF3FBCC9u);
    EXPECT_EQ(PictavoPalette::brandInk().rgba(), 0xFF001122u);
    EXPECT_EQ(colorFor(PictavoPalette::dark(), PaletteRole::brandPrimary).rgba(), 0xFF1F97B0u);
    EXPECT_EQ(colorFor(PictavoPalette::light(), PaletteRole::brandInk).rgba(), 0xFF001122u);
}

TEST(PictavoPalette, RolesNameTheFields) {
    const PictavoPalette p = PictavoPalette::dark();
    EXPECT_EQ(colorFor(p, PaletteRole::accent), p.accent());
    EXPECT_EQ(colorFor(p, PaletteRole::textMuted), p.textMuted());
    EXPECT_EQ(colorFor(p, PaletteRole::outline), p.outline());
    EXPECT_EQ(colorFor(p, PaletteRole::glassTint), p.glassTint());
}

TEST(PictavoPalette, EqualityComparesEveryField) {
    EXPECT_EQ(PictavoPalette::light(), PictavoPalette::light());
    EXPECT_NE(PictavoPalette::light(), PictavoPalette::dark());
    PictavoPalette::Values changed = PictavoPalette::kLight;
    changed.selectedFill = 0x150D2A31;
    EXPECT_NE(PictavoPalette(changed), PictavoPalette::light());
    changed = PictavoPalette::kLight;
    changed.isLight = false;
    EXPECT_NE(PictavoPalette(changed), PictavoPalette::light());
}

// --- lerp ----------------------------------------------------------------------------------------

TEST(PictavoPaletteLerp, EndsAreTheVariants) {
    const PictavoPalette l = PictavoPalette::light();
    const PictavoPalette d = PictavoPalette::dark();
    EXPECT_EQ(PictavoPalette::lerp(l, d, 0.0), l);
    EXPECT_EQ(PictavoPalette::lerp(l, d, 1.0), d);
    EXPECT_EQ(PictavoPalette::lerp(d, l, 0.0), d);
    EXPECT_EQ(PictavoPalette::lerp(d, l, 1.0), l);
    // Beyond the ends it stays at them.
    EXPECT_EQ(PictavoPalette::lerp(l, d, -0.5), l);
    EXPECT_EQ(PictavoPalette::lerp(l, d, 7.0), d);
}

TEST(PictavoPaletteLerp, HalfwayMixesEachChannel) {
    const PictavoPalette mid =
        PictavoPalette::lerp(PictavoPalette::light(), PictavoPalette::dark(), 0.5);
    // background 0xFFF3F8F9 -> 0xFF04141A: (243+4)/2, (248+20)/2, (249+26)/2, rounded half up.
    EXPECT_EQ(mid.background().rgba(), qRgba(124, 134, 138, 255));
    // glassTint 0x8CFFFFFF -> 0x9E06161C: alpha (140+158)/2 = 149 is interpolated too.
    EXPECT_EQ(mid.glassTint().rgba(), qRgba(131, 139, 142, 149));
    // hairline 0x1F0D2A31 -> 0x1AFFFFFF.
    EXPECT_EQ(mid.hairline().rgba(), qRgba(134, 149, 152, 29));
    // The flag switches at the halfway point.
    EXPECT_FALSE(mid.isLight());
    EXPECT_TRUE(
        PictavoPalette::lerp(PictavoPalette::light(), PictavoPalette::dark(), 0.49).isLight());
}

TEST(PictavoPaletteLerp, EveryChannelOfEveryFieldIsBetweenTheEnds) {
    const PictavoPalette a = PictavoPalette::light();
    const PictavoPalette b = PictavoPalette::dark();
    for (const double t : {0.25, 0.5, 0.75}) {
        const PictavoPalette m = PictavoPalette::lerp(a, b, t);
        for (const auto field :
             {&PictavoPalette::background, &PictavoPalette::surface, &PictavoPalette::textPrimary,
              &PictavoPalette::textMuted, &PictavoPalette::accent, &PictavoPalette::glassTint,
              &PictavoPalette::hairline, &PictavoPalette::subtleFill, &PictavoPalette::outline,
              &PictavoPalette::selectedFill}) {
            const QColor x = (a.*field)();
            const QColor y = (b.*field)();
            const QColor z = (m.*field)();
            EXPECT_LE(std::abs(z.red() - (x.red() + (y.red() - x.red()) * t)), 0.5);
            EXPECT_LE(std::abs(z.green() - (x.green() + (y.green() - x.green()) * t)), 0.5);
            EXPECT_LE(std::abs(z.blue() - (x.blue() + (y.blue() - x.blue()) * t)), 0.5);
            EXPECT_LE(std::abs(z.alpha() - (x.alpha() + (y.alpha() - x.alpha()) * t)), 0.5);
        }
    }
}

TEST(PictavoPaletteLerp, SteppedSwitchesAtTheHalfwayPoint) {
    const PictavoPalette l = PictavoPalette::light();
    const PictavoPalette d = PictavoPalette::dark();
    EXPECT_EQ(PictavoPalette::stepped(l, d, 0.0), l);
    EXPECT_EQ(PictavoPalette::stepped(l, d, 0.499), l);
    EXPECT_EQ(PictavoPalette::stepped(l, d, 0.5), d);
    EXPECT_EQ(PictavoPalette::stepped(l, d, 1.0), d);
}

TEST(PictavoPalette, DarknessPlacesPalettesBetweenTheVariants) {
    const PictavoPalette l = PictavoPalette::light();
    const PictavoPalette d = PictavoPalette::dark();
    EXPECT_EQ(l.darkness(), 0.0);
    EXPECT_EQ(d.darkness(), 1.0);
    EXPECT_NEAR(PictavoPalette::lerp(l, d, 0.5).darkness(), 0.5, 0.01);
    EXPECT_EQ(l.byVariant(0xFF000000, 0xFFFFFFFF).rgba(), 0xFF000000u);
    EXPECT_EQ(d.byVariant(0xFF000000, 0xFFFFFFFF).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(l.headlineInk(), l.textPrimary());
    EXPECT_EQ(d.headlineInk(), QColor(Qt::white));
}

// --- Text styles ---------------------------------------------------------------------------------

TEST(TextStyles, EyebrowIsSmallOutfitCapitalsInTheAccent) {
    for (const PictavoPalette& p : {PictavoPalette::light(), PictavoPalette::dark()}) {
        const TextStyle s = eyebrow(p);
        EXPECT_EQ(s.family, QStringLiteral("Outfit"));
        EXPECT_EQ(s.size, 11);
        EXPECT_EQ(s.weight, 600);
        EXPECT_EQ(s.letterSpacing, 1.6);
        EXPECT_EQ(s.color, p.accent());
        const QFont f = s.font();
        EXPECT_EQ(f.pixelSize(), 11);
        EXPECT_EQ(f.weight(), QFont::DemiBold);
        EXPECT_NEAR(f.letterSpacing(), 1.6, 1.0 / 64);  // QFont keeps 1/64 px
        EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
    }
}

TEST(TextStyles, GlowIsExactlyOneShadowWithTheAlphaReplaced) {
    QColor half = QColor::fromRgba(0x800F7A90);
    const std::vector<BoxShadow> shadows = glow(half, 0.8, 8);
    ASSERT_EQ(shadows.size(), 1u);
    const BoxShadow& s = shadows.front();
    EXPECT_EQ(s.color.red(), 0x0F);
    EXPECT_EQ(s.color.green(), 0x7A);
    EXPECT_EQ(s.color.blue(), 0x90);
    EXPECT_NEAR(s.color.alphaF(), 0.8, 0.005);
    EXPECT_EQ(s.blurRadius, 8);
    EXPECT_EQ(s.offset, QPointF(0, 0));
    EXPECT_EQ(s.spreadRadius, 0);
    // The colour picker's swatch: alpha 0.5, blur 14.
    EXPECT_NEAR(glow(Qt::red, 0.5, 14).front().color.alphaF(), 0.5, 0.005);
    EXPECT_EQ(glow(Qt::red, 0.5, 14).front().blurRadius, 14);
}

TEST(TextStyles, BoxShadowPaintsABlurredHaloAroundTheShape) {
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QPainterPath dot;
        dot.addEllipse(QRectF(27, 27, 6, 6));
        paintBoxShadow(p, dot, glow(QColor(0, 0, 255), 0.8, 8).front());
    }
    const QColor centre = image.pixelColor(30, 30);
    const QColor near = image.pixelColor(30, 38);
    const QColor far = image.pixelColor(30, 55);
    EXPECT_GT(centre.alpha(), near.alpha());
    EXPECT_GT(near.alpha(), 0);
    EXPECT_EQ(far.alpha(), 0);
    // Symmetric: no offset.
    EXPECT_NEAR(image.pixelColor(21, 30).alpha(), image.pixelColor(38, 30).alpha(), 1);
}

// --- Image effects -------------------------------------------------------------------------------

TEST(ImageEffects, SaturationMatrixIsTheTextsMatrix) {
    const ColorMatrix m = saturationMatrix(kGlassSaturation);
    const double expected[4][5] = {{1.23622, -0.21456, -0.02166, 0, 0},
                                   {-0.06378, 1.08544, -0.02166, 0, 0},
                                   {-0.06378, -0.21456, 1.27834, 0, 0},
                                   {0, 0, 0, 1, 0}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5) << r << "," << c;
        }
    }
}

TEST(ImageEffects, SaturationKeepsGreysAndAlpha) {
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixelColor(0, 0, QColor(128, 128, 128));
    image.setPixelColor(1, 0, QColor(200, 100, 50));
    applyColorMatrix(image, saturationMatrix(1.3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 128, 128));
    const QColor c = image.pixelColor(1, 0);
    // Saturation pushes channels away from the luminance (about 120 here).
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.blue(), 50);
    EXPECT_EQ(c.alpha(), 255);
}

TEST(ImageEffects, BlurSpreadsAPointSymmetricallyAndKeepsItsMass) {
    QImage image(81, 81, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 38; y <= 42; ++y) {
        for (int x = 38; x <= 42; ++x) {
            image.setPixelColor(x, y, Qt::white);
        }
    }
    blurImage(image, 6);
    double mass = 0;
    for (int y = 0; y < 81; ++y) {
        for (int x = 0; x < 81; ++x) {
            mass += image.pixelColor(x, y).alpha();
        }
    }
    EXPECT_NEAR(mass, 25 * 255, 25 * 255 * 0.05);
    EXPECT_EQ(image.pixelColor(30, 40).alpha(), image.pixelColor(50, 40).alpha());
    EXPECT_EQ(image.pixelColor(40, 30).alpha(), image.pixelColor(40, 50).alpha());
    EXPECT_LT(image.pixelColor(40, 40).alpha(), 255);
    EXPECT_GT(image.pixelColor(40, 52).alpha(), 0);

    QImage flat(10, 10, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 120, 140));
    blurImage(flat, 14, BlurEdge::extend);
    EXPECT_EQ(flat.pixelColor(0, 0), QColor(10, 120, 140));
    EXPECT_EQ(flat.pixelColor(9, 9), QColor(10, 120, 140));
}

// --- buildAppTheme -------------------------------------------------------------------------------

TEST(AppTheme, CarriesThePaletteOfItsBrightness) {
    EXPECT_EQ(buildAppTheme(Brightness::light).palette, PictavoPalette::light());
    EXPECT_EQ(buildAppTheme(Brightness::dark).palette, PictavoPalette::dark());
    EXPECT_EQ(buildAppTheme(Brightness::dark).brightness, Brightness::dark);
}

TEST(AppTheme, QPaletteFollowsTheColourScheme) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
        const AppTheme theme = buildAppTheme(b);
        const PictavoPalette& p = theme.palette;
        const QPalette& q = theme.qpalette;
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Window), p.background());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::WindowText), p.textPrimary());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Base), p.surface());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Text), p.textPrimary());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Highlight), PictavoPalette::brandPrimary());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::ToolTipBase), p.surface());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::ToolTipText), p.textPrimary());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Link), p.accent());
        EXPECT_EQ(q.color(QPalette::Active, QPalette::PlaceholderText), p.textMuted());
    }
}

TEST(AppTheme, FontsAndTextTheme) {
    const AppTheme theme = buildAppTheme(Brightness::light);
    EXPECT_EQ(theme.baseFont.family(), QStringLiteral("Urbanist"));
    EXPECT_EQ(theme.titleLarge.family, QStringLiteral("Outfit"));
    EXPECT_EQ(theme.titleLarge.weight, 700);
    EXPECT_EQ(theme.titleMedium.family, QStringLiteral("Outfit"));
    EXPECT_EQ(theme.titleMedium.weight, 600);
    EXPECT_EQ(theme.dialogTitle.family, QStringLiteral("Outfit"));
    EXPECT_EQ(theme.dialogTitle.size, 18);
    EXPECT_EQ(theme.dialogTitle.weight, 700);
    EXPECT_EQ(theme.dialogTitle.color, theme.palette.textPrimary());
    EXPECT_EQ(theme.tooltip.family, QStringLiteral("Urbanist"));
    EXPECT_EQ(theme.tooltip.size, 12);
    EXPECT_EQ(theme.tooltip.color, theme.palette.textPrimary());
}

TEST(AppTheme, FilledButtonsAndSwitches) {
    const AppTheme light = buildAppTheme(Brightness::light);
    const AppTheme dark = buildAppTheme(Brightness::dark);
    EXPECT_EQ(light.filledButtonForeground, QColor(Qt::white));
    EXPECT_EQ(dark.filledButtonForeground, PictavoPalette::brandInk());

    EXPECT_EQ(dark.switchThumb(true), PictavoPalette::brandSecondary());
    EXPECT_EQ(dark.switchThumb(false), dark.palette.textMuted());
    QColor track = PictavoPalette::brandPrimary();
    track.setAlphaF(0.4f);
    EXPECT_EQ(light.switchTrack(true), track);
    EXPECT_EQ(light.switchTrack(false), light.palette.subtleFill());
    EXPECT_EQ(light.switchTrackOutline(true).alpha(), 0);
    EXPECT_EQ(light.switchTrackOutline(false), light.palette.outline());
}

TEST(AppTheme, StyleSheetUsesTheThemesColours) {
    const AppTheme theme = buildAppTheme(Brightness::dark);
    const QString css = theme.styleSheet;
    EXPECT_TRUE(css.contains(QStringLiteral("QToolTip")));
    EXPECT_TRUE(css.contains(theme.palette.surface().name(QColor::HexArgb)));
    EXPECT_TRUE(css.contains(theme.palette.hairline().name(QColor::HexArgb)));
    EXPECT_TRUE(css.contains(PictavoPalette::brandPrimary().name(QColor::HexArgb)));
    EXPECT_TRUE(css.contains(QStringLiteral("pictavoRole=\"filled\"")));
    EXPECT_NE(buildAppTheme(Brightness::light).styleSheet, css);
}

// --- Assets --------------------------------------------------------------------------------------

TEST(Assets, ResourcesAreLinkedIn) {
    loadAppFonts();
    for (const char* path : {":/assets/images/app_logo.png", ":/assets/images/pictavo_white.png",
                             ":/assets/images/tray_icon_template.png"}) {
        EXPECT_TRUE(QFile(QString::fromLatin1(path)).exists()) << path;
    }
    for (const QString& font : appFontFiles()) {
        EXPECT_TRUE(QFile(font).exists()) << font.toStdString();
    }
}

TEST(Assets, FontsLoadOnceAndResolve) {
    EXPECT_TRUE(loadAppFonts());
    EXPECT_TRUE(loadAppFonts());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("Outfit")));
    EXPECT_TRUE(families.contains(QStringLiteral("Urbanist")));
    EXPECT_TRUE(families.contains(QString::fromLatin1(kIconFamily)));
    for (const int weight : {400, 500, 600, 700, 800}) {
        TextStyle outfit;
        outfit.family = QStringLiteral("Outfit");
        outfit.weight = weight;
        EXPECT_EQ(QFontInfo(outfit.font()).family(), QStringLiteral("Outfit"));
        EXPECT_EQ(QFontInfo(outfit.font()).weight(), weight) << "Outfit " << weight;
    }
    for (const int weight : {400, 500, 600, 700}) {
        TextStyle urbanist;
        urbanist.family = QStringLiteral("Urbanist");
        urbanist.weight = weight;
        EXPECT_EQ(QFontInfo(urbanist.font()).family(), QStringLiteral("Urbanist"));
        EXPECT_EQ(QFontInfo(urbanist.font()).weight(), weight) << "Urbanist " << weight;
    }
    const QFontMetrics icons(iconFont(24));
    for (const char16_t icon : {icons::crop, icons::info, icons::accountCircle, icons::settings,
                                icons::warning, icons::videocam}) {
        EXPECT_TRUE(icons.inFontUcs4(icon)) << std::hex << int(icon);
    }
}

TEST(Assets, ImagesAreTheirOwnArtwork) {
    const QImage logo(QStringLiteral(":/assets/images/app_logo.png"));
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), logo.height());
    EXPECT_GE(logo.width(), 128);
    // A teal tile with a white mark, transparent outside its rounded corners.
    EXPECT_EQ(logo.pixelColor(0, 0).alpha(), 0);
    const QColor tile = logo.pixelColor(logo.width() / 5, logo.height() / 2);
    EXPECT_GT(tile.blue(), tile.red());
    EXPECT_EQ(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(Qt::white));

    const QImage white(QStringLiteral(":/assets/images/pictavo_white.png"));
    ASSERT_FALSE(white.isNull());
    int marked = 0;
    for (int y = 0; y < white.height(); ++y) {
        for (int x = 0; x < white.width(); ++x) {
            const QColor c = white.pixelColor(x, y);
            if (c.alpha() > 0) {
                ++marked;
                EXPECT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu);
            }
        }
    }
    EXPECT_GT(marked, 0);

    const QImage tray(QStringLiteral(":/assets/images/tray_icon_template.png"));
    ASSERT_EQ(tray.size(), QSize(44, 44));
    bool opaque = false;
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
            const QColor c = tray.pixelColor(x, y);
            if (c.alpha() > 0) {
                EXPECT_EQ(c.rgb() & 0xFFFFFF, 0u) << "template pixels are black";
            }
            opaque = opaque || c.alpha() == 255;
        }
    }
    EXPECT_TRUE(opaque);
}

}  // namespace
}  // namespace pictavo
