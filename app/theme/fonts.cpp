#include "app/theme/fonts.h"

#include <QFontDatabase>

// The resources live in the pictavo_assets library; naming their initialiser makes the linker keep
// them even when the library is linked as a static archive.
static void initAssetResources() {
    Q_INIT_RESOURCE(assets);
}

namespace pictavo {

QStringList appFontFiles() {
    static const QStringList files = {
        QStringLiteral(":/assets/fonts/Outfit_400Regular.ttf"),
        QStringLiteral(":/assets/fonts/Outfit_500Medium.ttf"),
        QStringLiteral(":/assets/fonts/Outfit_600SemiBold.ttf"),
        QStringLiteral(":/assets/fonts/Outfit_700Bold.ttf"),
        QStringLiteral(":/assets/fonts/Outfit_800ExtraBold.ttf"),
        QStringLiteral(":/assets/fonts/Urbanist_400Regular.ttf"),
        QStringLiteral(":/assets/fonts/Urbanist_500Medium.ttf"),
        QStringLiteral(":/assets/fonts/Urbanist_600SemiBold.ttf"),
        QStringLiteral(":/assets/fonts/Urbanist_700Bold.ttf"),
        QStringLiteral(":/assets/fonts/MaterialSymbolsRounded_400Regular.ttf"),
    };
    return files;
}

bool loadAppFonts() {
    static const bool loaded = [] {
        initAssetResources();
        bool all = true;
        for (const QString& file : appFontFiles()) {
            all = QFontDatabase::addApplicationFont(file) >= 0 && all;
        }
        return all;
    }();
    return loaded;
}

}  // namespace pictavo
