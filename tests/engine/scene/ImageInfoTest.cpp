// Pixel sizes from image headers, and damaged headers that must give no size (and never read
// past what the file holds).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/ImageInfo.h"

using namespace engine;

namespace {

const std::string kSheets = (std::filesystem::path(__FILE__).parent_path() / "data/resources/Sheets").string();

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Write(const std::string& name, const std::string& bytes) {
  const std::string file = (std::filesystem::temp_directory_path() / ("camp_image_" + name)).string();
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(ImageInfo, ReadsPngAndJpegSizesAndRefusesDamagedHeaders) {
  const auto png = ReadImageSize(kSheets + "/coins.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 64);
  EXPECT_EQ(png->height, 32);
  const auto jpg = ReadImageSize(kSheets + "/photo.jpg");
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->width, 48);
  EXPECT_EQ(jpg->height, 24);

  const std::string pngBytes = Bytes(kSheets + "/coins.png"), jpgBytes = Bytes(kSheets + "/photo.jpg");
  std::string zeroWide = pngBytes;
  zeroWide.replace(16, 4, std::string(4, '\0'));
  std::string badLength = jpgBytes;
  badLength[4] = 0, badLength[5] = 1;  // the first segment claims a length below its own 2 bytes
  const std::pair<const char*, std::string> damaged[] = {
      {"cut png", pngBytes.substr(0, 20)},
      {"zero width", zeroWide},
      {"cut jpeg", jpgBytes.substr(0, jpgBytes.size() - 14)},  // ends inside the frame header, before the width
      {"jpeg length", badLength},
      {"jpeg without frame", jpgBytes.substr(0, 20) + "\xFF\xD9"},
      {"text", "{\"width\": 3}"},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : damaged) {
    const std::string file = Write(name, bytes);
    EXPECT_FALSE(ReadImageSize(file)) << name;
    std::filesystem::remove(file);
  }
  EXPECT_FALSE(ReadImageSize(kSheets + "/missing.png"));
}

}  // namespace
