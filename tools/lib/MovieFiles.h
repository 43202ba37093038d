// Our own movie encoder and the writers of the movie files the player only reads: ".pat" frame
// streams of 8 by 8 pixel blocks, ".pal" movie palettes of 6-bit colours, ".seq" cue lists and
// the cue sounds. Beside the movie stream it writes the frames of the two decoders without a
// frame header: banked frames for display memory and 320 by 200 frames.
//
// The encoder codes every block without loss: a frame decodes to exactly the image it was given.
// It keeps its own model of the player's two decode targets (the 640 by 480 image, which full
// frames are decoded into and the scalers write, and the small buffer of the half- and
// quarter-size frames), so that a frame codes only the blocks that differ from what its target
// holds, and a target that an earlier movie left is coded whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gwtools {

using MovieBytes = std::vector<uint8_t>;

// ---------------------------------------------------------------- blocks

// One block: 8 rows of 8 pixels, pixel k of row r at 8r + k.
using MovieBlock = std::array<uint8_t, 64>;

enum MovieOpcode : uint8_t {
  kOpFill = 0x00,
  kOpPattern = 0x04,
  kOpRowPattern = 0x08,
  kOpHalfPatternFill = 0x0C,
  kOpHalfPatternRaw = 0x10,
  kOpColumnRepeat = 0x14,
  kOpColumnRepeatCodes = 0x18,
  kOpCode3 = 0x1C,
  kOpRowMono = 0x20,
  kOpCode2 = 0x24,
  kOpHalfCode2 = 0x28,
  kOpSkip = 0x2C,
  kOpHalfPatternSkip = 0x30,
  // The operations over the other row tables, at their entries of the decoder's opcode table. A
  // movie stream never reaches them (its blocks stop at 0x30); the 320 by 200 stream has them
  // under numbers of its own.
  kOpMaskRows = 0x40,  // A; per row an index (bit 1 a literal, 0 A), its literals
  kOpRowMask = 0x44,   // A, row mask; rows of bit 1 as kOpMaskRows, rows of bit 0 all A
  kOpMaskMono = 0x48,  // A, B, row mask; per row an index: bit 1 as kOpMaskRows, 0 B on A
  kOpRunRows = 0x58,   // per row an index (bit 1 a literal that runs on), its literals
};
// The thirteen opcodes of the movie stream.
extern const uint8_t kMovieOpcodes[13];

// The pattern index of four pixels over colours a, b, c: each pixel takes the first of the codes
// 0 (a), 1 (b), 2 (c) whose colour it has, else 3 (a literal), two bits a pixel from the top
// down. The literals the index needs are appended to *literals in pixel order.
uint8_t QuadIndex(const uint8_t* pixels, uint8_t a, uint8_t b, uint8_t c, MovieBytes* literals);

// The bytes of one block coded with the opcode (one of the movie stream's or of the four above),
// opcode byte first, so that it decodes to `block` over `before` (what the target held; only the
// two skipping opcodes read it, and null means it is not known). `colours` gives the opcode's
// colour operands in order (A, B, C; A, B; A; the fill colour; P1 to P7; kOpRunRows has none);
// those not given are the block's most frequent colours, in order of frequency. Empty when the
// opcode cannot give the block: a fill of several colours, a skip of a changed block or of unknown
// pixels.
MovieBytes EncodeBlock(uint8_t opcode, const MovieBlock& block, const MovieBlock* before = nullptr,
                       const std::vector<uint8_t>& colours = {});
// The shortest coding of the block over the movie stream's opcodes (the lower opcode on a tie).
MovieBytes EncodeBestBlock(const MovieBlock& block, const MovieBlock* before);

// The 320 by 200 stream numbers eleven of the operations by a table of its own: its opcode 4i is
// the operation kOps320[i] above. After a block of kOp320KeyWait its decoder waits for a key.
constexpr int kOpcodeCount320 = 11;
extern const uint8_t kOps320[kOpcodeCount320];
constexpr uint8_t kOp320KeyWait = 0x24;  // kOpColumnRepeatCodes
constexpr uint8_t kOp320Skip = 0x28;
// EncodeBlock for an opcode of the 320 by 200 stream; empty for a byte that is none of its eleven.
MovieBytes EncodeBlock320(uint8_t opcode, const MovieBlock& block,
                          const MovieBlock* before = nullptr,
                          const std::vector<uint8_t>& colours = {});
// The shortest coding over the 320 by 200 stream's opcodes (the lower opcode on a tie), all but
// kOp320KeyWait: a frame stops for a key only where it is asked to.
MovieBytes EncodeBestBlock320(const MovieBlock& block, const MovieBlock* before);

// ---------------------------------------------------------------- frames

// The size classes of the player: full 80 by 60 blocks (any type byte but 1, 2 and 4), half 40 by
// 30 (type 1 or 2), quarter 20 by 15 (type 4).
constexpr uint8_t kFrameFull = 0;
constexpr uint8_t kFrameHalf = 1;
constexpr uint8_t kFrameQuarter = 4;
void MovieGridOf(uint8_t type, int* columns, int* rows);

// The read buffer of the player holds a size word, the frame and the next size word.
constexpr uint32_t kMovieFrameBudget = 307200 - 8;
constexpr uint32_t kMovieEndMark = 0xFFFFFFFFu;

// A frame: the 4-byte header (block columns, block rows, type, spare) and the block data.
MovieBytes MovieFrame(int columns, int rows, uint8_t type, const MovieBytes& blocks,
                      uint8_t spare = 0);
// A frame record: the frame's size as a 32-bit little-endian word, then the frame.
MovieBytes MovieRecord(const MovieBytes& frame);

// The block at block column c, block row r of an image of the given pitch.
MovieBlock BlockAt(const uint8_t* image, int pitch, int c, int r);

// How a frame is coded.
struct FrameCoding {
  bool key = false;  // code every block, also those the target already holds
  int only = -1;     // an opcode of the stream for every block it can give (the shortest elsewhere)
};

// Builds a movie frame by frame and keeps the model of the player's decode targets.
class MovieWriter {
 public:
  MovieWriter();

  // Adds a frame of the image: 640 by 480 pixels for a full frame, 320 by 240 for a half one,
  // 160 by 120 for a quarter one (rows packed). False, with the reason in Error(), when the image
  // has another size or the frame is over the budget; nothing is added then.
  bool AddFrame(uint8_t type, const std::vector<uint8_t>& image, const FrameCoding& coding = {});
  // The last frame again: a frame of its size class whose blocks are all skipped.
  bool RepeatFrame();
  // A frame as given (header and block data), for hand-made and broken streams; the model is
  // left as it was.
  void AddRawFrame(const MovieBytes& frame);

  // Every record, then the end mark (left out when endMark is false).
  std::string PatFile(bool endMark = true) const;
  const std::vector<MovieBytes>& Frames() const { return frames_; }
  // The largest frame so far.
  size_t LargestFrame() const { return largest_; }
  const std::string& Error() const { return error_; }

  // The model: the 640 by 480 image shown after the last frame, and the small buffer (the first
  // 76800 bytes of the player's 307200).
  const std::vector<uint8_t>& Shown() const { return image_; }
  const std::vector<uint8_t>& Small() const { return small_; }

 private:
  std::vector<MovieBytes> frames_;
  std::vector<uint8_t> image_, small_;
  // Bytes from the start of each target that this movie has written (the rest is unknown).
  size_t imageKnown_ = 0, smallKnown_ = 0;
  uint8_t lastType_ = kFrameFull;
  size_t largest_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------- frames without a header

// A frame of the banked or the 320 by 200 decoder: the length of the block data as a 32-bit
// little-endian word, then the blocks.
MovieBytes HeadlessFrame(const MovieBytes& blocks);

// Banked: 80 by 60 blocks of the movie stream, decoded into the 640 by 480 image at the start of
// display memory. Frame320: 40 by 25 blocks of the 320 by 200 stream.
enum class HeadlessStream { Banked, Frame320 };

// Builds the frames of one of the two decoders and keeps the model of their target (display
// memory, or the caller's 320 by 200 buffer), which a frame finds as the last one left it and
// which is unknown before the first.
class HeadlessWriter {
 public:
  explicit HeadlessWriter(HeadlessStream stream);

  // Adds a frame of the image, 640 by 480 or 320 by 200 pixels (rows packed), coding only the
  // blocks that differ from what the target holds. False, with the reason in Error(), when the
  // image has another size; nothing is added then.
  bool AddFrame(const std::vector<uint8_t>& image, const FrameCoding& coding = {});

  const std::vector<MovieBytes>& Frames() const { return frames_; }
  const std::vector<uint8_t>& Shown() const { return shown_; }
  const std::string& Error() const { return error_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  HeadlessStream stream_;
  int columns_, rows_;
  std::vector<MovieBytes> frames_;
  std::vector<uint8_t> shown_;
  std::string error_;
};

// The player's scalers as a model: each source pixel a 2 by 2 (320 by 240) or 4 by 4 (160 by 120)
// square of the 640 by 480 image.
void MovieScaleModel(const uint8_t* small, uint8_t type, std::vector<uint8_t>& image);

// ---------------------------------------------------------------- palettes

// A movie palette file: 256 red, green, blue triples of 6-bit values, 768 bytes, written as given.
std::string MakeMoviePal(const uint8_t rgb6[256][3]);
// The same from 8-bit colours (each value divided by 4).
std::string MakeMoviePal8(const uint8_t rgb[256][3]);

// ---------------------------------------------------------------- cues

struct MovieCueLine {
  std::string wav;  // the WAV name, without ".wav"
  int start = 0;    // frame numbers from 0; stop 0 never stops the cue
  int stop = 0;
};
// A cue list: a line "name,start,stop" for each cue, then the end line "*" (left out when endMark
// is false), lines ending in CR LF.
std::string MakeCueList(const std::vector<MovieCueLine>& cues, bool endMark = true);
// A cue sound: a WAVE file of 11025 Hz 8-bit mono samples.
std::string MakeCueWave(const std::string& samples);

}  // namespace gwtools
