// pictavo_assets is a library of Qt resources only; a static library needs one source of its own.
namespace pictavo {
int assetsLibraryAnchor() {
    return 0;
}
}  // namespace pictavo
