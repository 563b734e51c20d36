// The single translation unit that compiles the stb image, image-writer and font rasteriser.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
// Reasons in words ("Corrupt PNG"): the terse ones quote an unknown chunk's raw name bytes,
// which can be control characters or end the text early in a log line.
#define STBI_FAILURE_USERMSG
// Every picture the game reads is a PNG, so the other decoders are left out; and none is larger
// than 8192 on a side (256 MB decoded), so a small file that claims more is refused before it
// takes memory and seconds.
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop
