// Protocol decoding of a direction's data, run by kru_decode as a child process: the words
// of the image (one a period, as the data panel shows them) go to its input from a worker
// thread, its annotations come back as JSON lines on another; what the workers find reaches
// the user-interface thread only through ui::postDeferred. The results are data: the
// decoding announces them to its listeners (the chooser, the annotation table, the timing
// diagram), which read them from here.
//
// A cancel ends the child process, so it takes effect at once whatever the decoder does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/decoder_list.h"

// What to decode: the decoders of one stack, each with its settings (channel=N with N
// 1..64, option=value), the first on the channels.
struct DecodeStackItem {
    std::string decoder;
    std::vector<std::pair<std::string, std::string>> settings;
};

struct DecodedRow {
    std::string decoder, id, desc;
};

struct DecodedAnnotation {
    std::int64_t start = 0, end = 0; // periods
    int row = 0;                     // into DecodedResult::rows
    int colour = 0;                  // 0xRRGGBB of its class
    std::vector<std::string> texts;  // longest first
};

enum class DecodeState { None, Running, Done, Failed, Cancelled };

struct DecodedResult {
    DecodeState state = DecodeState::None;
    std::vector<DecodeStackItem> stack;
    std::vector<DecodedRow> rows; // every row of the stack's decoders, in their order
    // The place of each row among the rows a view shows (-1: not shown): while a decode runs
    // every row, once it has ended the rows that hold an annotation; shownRows of them.
    std::vector<int> rowPlace;
    int shownRows = 0;
    // The annotations of each row by their start, for the views that draw a part of them.
    std::vector<std::vector<int>> byRow;
    std::vector<DecodedAnnotation> annotations;
    int firstChannel = -1; // 0-based, the first decoder's first channel
    double progress = 0;   // 0..1 of the words handed over
    std::string message;   // why it failed
};

// The decoding of direction d as it stands.
const DecodedResult &decodedResult(int d);

// Starts decoding the words of direction d with the stack (a running decode is cancelled
// first). False with the message in error when the program cannot be started.
bool StartProtocolDecode(int d, const std::vector<DecodeStackItem> &stack, std::string &error);
// Ends a running decode: its child process is killed and its threads joined before this
// returns; the state becomes Cancelled.
void CancelProtocolDecode(int d);
// Drops the results of direction d (nothing is drawn for it any more).
void ClearProtocolDecode(int d);
// The image of direction d changed: a decode with results is run again on the new words
// (when they differ from those it decoded).
void ProtocolDecodeImageChanged(int d);
// The decoding follows the image's notices (start-up subscribes it with the views).
void SubscribeProtocolDecoding();

// Listeners of the results: called on the user-interface thread after each change (progress,
// end, failure, cancel, clear) with the direction.
using DecodeListener = void (*)(int d);
void AddDecodeListener(DecodeListener listener);

// The -P text of a stack ("uart:rx=5:baudrate=115200,...").
std::string decoderArgument(const std::vector<DecodeStackItem> &stack);

// Text of the states.
constexpr const char *DECODE_RUNNING = "Декодирование: %d %%";
constexpr const char *DECODE_DONE = "Декодировано: %lld аннотаций";
constexpr const char *DECODE_CANCELLED = "Декодирование отменено";
constexpr const char *DECODE_FAILED = "Ошибка декодирования: %s";
