// For the end-to-end tests: a PNG image decoded to RGB, so that two images
// can be compared pixel for pixel whatever their encoding.
//   png_pixels FILE          prints "WIDTHxHEIGHT" and one line of hex RGB
//                            per pixel row
//   png_pixels FILE X Y      prints the colour of one pixel as RRGGBB
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: png_pixels FILE [X Y]\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    const unsigned width = image.width;
    if (argc == 4) {
        const unsigned x = static_cast<unsigned>(std::atoi(argv[2]));
        const unsigned y = static_cast<unsigned>(std::atoi(argv[3]));
        if (x >= width || y >= image.height) return 1;
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        std::printf("%02X%02X%02X\n", p[0], p[1], p[2]);
        return 0;
    }
    std::printf("%ux%u\n", width, image.height);
    static const char digits[] = "0123456789ABCDEF";
    std::vector<char> line(static_cast<size_t>(width) * 6 + 1, '\n');
    for (unsigned y = 0; y < image.height; ++y) {
        const unsigned char* row = &rgb[static_cast<size_t>(y) * width * 3];
        for (size_t i = 0; i < static_cast<size_t>(width) * 3; ++i) {
            line[2 * i] = digits[row[i] >> 4];
            line[2 * i + 1] = digits[row[i] & 15];
        }
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}
