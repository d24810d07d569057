#include "host/linux/mapped_image.h"

#include <cstddef>
#include <memory>

#include <sys/mman.h>

namespace pictavo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
    void* address;
    std::size_t size;
};

void unmap(void* info) {
    const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(info));
    munmap(mapping->address, mapping->size);
}

}  // namespace

QImage mapImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = (static_cast<qsizetype>(width) * depth + 31) / 32 * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Whole huge pages: the kernel places mappings this large on a huge-page boundary.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) {
        return QImage(width, height, format);
    }
    // Only a wish: without transparent huge pages the mapping still works with small pages.
    madvise(address, size, MADV_HUGEPAGE);
    auto mapping = std::make_unique<Mapping>(Mapping{address, size});
    QImage image(static_cast<uchar*>(address), width, height, stride, format, unmap, mapping.get());
    if (image.isNull()) {
        munmap(address, size);
        return {};
    }
    mapping.release();  // the image's cleanup owns it now
    return image;
}

}  // namespace pictavo
