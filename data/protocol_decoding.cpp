/*
 * Feeds a snapshot of a direction's words to a child decoder and turns its JSON lines into rows
 * and annotations for the views. Starting a decode ends the previous job, fills in the stack and
 * rows, and launches a writer and a reader thread. The workers touch only their Job; they post
 * small notices, and receiveNotice, on the user-interface thread, moves the findings into results
 * and calls the listeners. A digest of the decoded image lets later image notices be ignored when
 * no decoded bit changed.
 */
#include "data/protocol_decoding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/child_process.h"
#include "platform/ui.h"

namespace {

// Words handed to the child at a time: 256 KiB.
constexpr std::size_t CHUNK_WORDS = 32768;
// Limits how often the writer posts progress, since each accepted notice makes all listeners run.
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(100);
// Colours of the annotation classes, one after the other.
constexpr int CLASS_COLOURS[] = {0x4E9A06, 0x3465A4, 0xC4A000, 0xCE5C00, 0x75507B,
                                 0x06989A, 0xCC0000, 0x8F5902, 0x729FCF, 0xAD7FA8};

// One run of kru_decode: owned by the user-interface thread, its two workers see only the
// words, the child and what they hand back.
struct Job {
    int direction = 0;
    // Tells a queued notice of this job from one left over by an earlier job of the same
    // direction.
    unsigned id = 0;
    std::vector<std::uint64_t> words;
    process::Child child;
    std::thread writer, reader;
    // Words handed over so far: stored by the writer and read by receiveNotice for the progress,
    // hence atomic.
    std::atomic<std::size_t> written{0};
    // Set by endJob: the writer leaves its loop, and the reader does not take the killed child's
    // status for a failure.
    std::atomic<bool> stop{false};
    // Found by the reader, taken over by the user-interface thread when it ends.
    std::vector<DecodedAnnotation> annotations;
    // Empty means the decode succeeded; receiveNotice chooses between Done and Failed by it.
    std::string failure;
};

// A message from a worker to the user-interface thread.
struct Notice {
    int direction;
    unsigned job;
    bool finished;
};

DecodedResult results[2];
std::unique_ptr<Job> jobs[2];
unsigned nextJob = 1;
std::vector<DecodeListener> listeners;

void announce(int d)
{
    for (const DecodeListener listener : listeners)
        listener(d);
}

// Returns 0 when the period is not known; the child is then started without --period.
double periodSeconds(int d)
{
    const DirectionData &dir = dirData[d];
    const bool known =
        dir.clockSource == 0 && dir.stepRun == 0 && std::isfinite(dir.period) && dir.period > 0;
    return known ? dir.period : 0.0;
}

std::size_t imagePeriods(int d)
{
    // With the mask shown, two lines stand for one period: an extent of 5 lines gives (5 + 1) / 2
    // = 3 periods.
    const int lines = lineExtent(d);
    return static_cast<std::size_t>(std::max(maskShown(d) ? (lines + 1) / 2 : lines, 0));
}

// The word of period e of direction d as the data panel shows it: forming with the mask
// applied (a channel not driven reads low, as the loopback registers it).
std::uint64_t imageWord(int d, std::size_t e)
{
    const std::uint32_t *data = dirData[d].data;
    std::uint64_t w = data[2 * e] | std::uint64_t{data[2 * e + 1]} << 32;
    if (d == DIR_FORMING)
        w &= formMask[2 * e] | std::uint64_t{formMask[2 * e + 1]} << 32;
    return w;
}

std::vector<std::uint64_t> imageWords(int d)
{
    std::vector<std::uint64_t> words(imagePeriods(d));
    for (std::size_t e = 0; e < words.size(); ++e)
        words[e] = imageWord(d, e);
    return words;
}

// A digest of the words and their count, to tell whether a notice changed what was decoded.
std::uint64_t digest(int d)
{
    const std::size_t n = imagePeriods(d);
    // The count is part of the seed, and multiplying after each XOR makes the result depend on the
    // order of the words as well as on their values.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (std::size_t e = 0; e < n; ++e)
        h = (h ^ imageWord(d, e)) * 0x100000001B3ull;
    return h;
}
std::uint64_t decodedDigest[2];

void receiveNotice(void *data);

// The notice is allocated here and freed by receiveNotice. It carries the job's id and not a
// pointer, because the job may be gone by the time the notice is handled.
void post(Job &job, bool finished)
{
    ui::postDeferred(receiveNotice, new Notice{job.direction, job.id, finished});
}

void writeWords(Job &job)
{
    auto last = std::chrono::steady_clock::now();
    std::size_t at = 0;
    while (at < job.words.size() && !job.stop) {
        const std::size_t n = std::min(CHUNK_WORDS, job.words.size() - at);
        if (!job.child.write(job.words.data() + at, n * sizeof(std::uint64_t)))
            break; // the child ended: the reader tells why
        at += n;
        job.written = at;
        if (std::chrono::steady_clock::now() - last >= PROGRESS_EVERY) {
            last = std::chrono::steady_clock::now();
            post(job, false);
        }
    }
    // Reached on every way out of the loop: the child must see the end of its input to know that
    // no more words follow.
    job.child.closeInput();
}

// The row index of (decoder, row) in rows; -1 when the stack has no such row.
int rowIndex(const std::vector<DecodedRow> &rows, const std::string &decoder,
             const std::string &row)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].decoder == decoder && rows[i].id == row)
            return static_cast<int>(i);
    return -1;
}

// Takes its own copies of the rows and decoders, so the user-interface thread can replace the
// result while the reader is still running.
void readAnnotations(Job &job, std::vector<DecodedRow> rows, std::vector<DecoderEntry> decoders)
{
    std::string line;
    while (job.child.readLine(line)) {
        // With exceptions turned off, a malformed line parses to a discarded value, which is not
        // an object and is skipped below.
        const nlohmann::json a = nlohmann::json::parse(line, nullptr, false);
        if (!a.is_object())
            continue;
        DecodedAnnotation out;
        out.start = a.value("start", std::int64_t{0});
        out.end = a.value("end", std::int64_t{0});
        const std::string decoder = a.value("decoder", "");
        // Annotations of a row outside the stack are dropped, because placeRows uses the row as an
        // index without checking it.
        out.row = rowIndex(rows, decoder, a.value("row", ""));
        if (out.row < 0)
            continue;
        const std::string cls = a.value("class", "");
        int classIndex = 0;
        for (const DecoderEntry &d : decoders)
            if (d.id == decoder) {
                const auto at = std::find(d.classes.begin(), d.classes.end(), cls);
                // A class that is not listed gets the index one past the last. The modulo below
                // wraps long lists: index 12 takes colour 2 of the ten.
                classIndex = static_cast<int>(at - d.classes.begin());
            }
        out.colour = CLASS_COLOURS[classIndex % std::size(CLASS_COLOURS)];
        for (const auto &t : a.value("texts", nlohmann::json::array()))
            if (t.is_string())
                out.texts.push_back(t.get<std::string>());
        // Leaves each annotation with at least one text, even if it is empty.
        if (out.texts.empty())
            out.texts.emplace_back();
        job.annotations.push_back(std::move(out));
    }
    const int status = job.child.wait();
    // A cancel kills the child, which also ends it with a non-zero status; stop keeps that from
    // being reported as an error.
    if (!job.stop && status != 0) {
        std::string message = job.child.errors();
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        // Removes the program's own prefix, 12 characters long, from the message.
        if (message.rfind("kru_decode: ", 0) == 0)
            message.erase(0, 12);
        job.failure = !message.empty() ? message
                      : status < 0 ? "kru_decode завершён сигналом " + std::to_string(-status)
                                   : "kru_decode: " + std::to_string(status);
    }
    // Posted last, when the annotations and the failure are complete.
    post(job, true);
}

// Rebuilds byRow and rowPlace from the annotations; all keeps the rows without annotations
// visible. If only rows 0 and 2 of three hold annotations and all is false, the places are 0, -1,
// 1 and shownRows is 2.
void placeRows(DecodedResult &r, bool all)
{
    std::vector<bool> used(r.rows.size(), all);
    for (const DecodedAnnotation &a : r.annotations)
        used[static_cast<std::size_t>(a.row)] = true;
    r.byRow.assign(r.rows.size(), {});
    for (std::size_t i = 0; i < r.annotations.size(); ++i)
        r.byRow[static_cast<std::size_t>(r.annotations[i].row)].push_back(static_cast<int>(i));
    // The diagram searches these lists by start, so they must be sorted; the stable sort keeps
    // annotations with equal starts in the order they arrived.
    for (std::vector<int> &row : r.byRow)
        std::stable_sort(row.begin(), row.end(), [&r](int a, int b) {
            return r.annotations[static_cast<std::size_t>(a)].start <
                   r.annotations[static_cast<std::size_t>(b)].start;
        });
    r.rowPlace.assign(r.rows.size(), -1);
    r.shownRows = 0;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i])
            r.rowPlace[i] = r.shownRows++;
}

// Takes the job out of jobs first, so notices still queued find nothing to update. The order
// matters: stop is set before the kill so the reader sees it, and the kill precedes the joins
// because a worker may be waiting on the child.
void endJob(int d)
{
    std::unique_ptr<Job> job = std::move(jobs[d]);
    if (!job)
        return;
    job->stop = true;
    job->child.kill();
    if (job->writer.joinable())
        job->writer.join();
    if (job->reader.joinable())
        job->reader.join();
}

void receiveNotice(void *data)
{
    const std::unique_ptr<Notice> notice(static_cast<Notice *>(data));
    const int d = notice->direction;
    Job *job = jobs[d].get();
    if (!job || job->id != notice->job)
        return; // from a job that was cancelled or replaced
    DecodedResult &r = results[d];
    r.progress = job->words.empty()
                     ? 1.0
                     : static_cast<double>(job->written) / static_cast<double>(job->words.size());
    if (notice->finished) {
        // Both threads are joined before the job is destroyed: destroying a joinable std::thread
        // terminates the program.
        if (job->reader.joinable())
            job->reader.join();
        if (job->writer.joinable())
            job->writer.join();
        r.annotations = std::move(job->annotations);
        r.message = job->failure;
        r.state = job->failure.empty() ? DecodeState::Done : DecodeState::Failed;
        placeRows(r, false);
        r.progress = 1.0;
        jobs[d].reset();
    }
    announce(d);
}

} // namespace

const DecodedResult &decodedResult(int d)
{
    return results[d != 0 ? 1 : 0];
}

std::string decoderArgument(const std::vector<DecodeStackItem> &stack)
{
    std::string argument;
    for (const DecodeStackItem &item : stack) {
        argument += (argument.empty() ? "" : ",") + item.decoder;
        for (const auto &[key, value] : item.settings)
            argument += ":" + key + "=" + value;
    }
    return argument;
}

bool StartProtocolDecode(int d, const std::vector<DecodeStackItem> &stack, std::string &error)
{
    d = d != 0 ? 1 : 0;
    // The old job must be gone before its result is cleared and the new one is set up.
    endJob(d);
    std::string listError;
    const std::vector<DecoderEntry> &decoders = DecoderList(listError);
    DecodedResult &r = results[d];
    r = {};
    r.stack = stack;
    std::vector<DecoderEntry> used;
    for (const DecodeStackItem &item : stack)
        for (const DecoderEntry &e : decoders)
            if (e.id == item.decoder) {
                used.push_back(e);
                for (const DecoderRowEntry &row : e.rows)
                    r.rows.push_back({e.id, row.id, row.desc});
            }
    // Looks for the first setting of the first decoder that names a channel, not an option.
    // Settings count channels from 1, so "5" becomes 4.
    if (!stack.empty())
        for (const auto &[key, value] : stack.front().settings)
            for (const DecoderEntry &e : used)
                for (const DecoderChannelEntry &c : e.channels)
                    if (r.firstChannel < 0 && c.id == key)
                        r.firstChannel = std::atoi(value.c_str()) - 1;
    auto job = std::make_unique<Job>();
    job->direction = d;
    job->id = nextJob++;
    job->words = imageWords(d);
    // Taken from the same image state as the words above, so a later notice is compared with what
    // was really decoded.
    decodedDigest[d] = digest(d);
    std::vector<std::string> arguments = {"-P", decoderArgument(stack), "-O", "json", "-I", "raw"};
    const double seconds = periodSeconds(d);
    if (seconds > 0) {
        char text[32];
        // Seventeen significant digits carry a double through text without loss.
        std::snprintf(text, sizeof text, "%.17g", seconds);
        arguments.insert(arguments.end(), {"--period", text});
    }
    arguments.push_back("-");
    // On failure no thread has been started and jobs[d] stays empty; the result keeps the message
    // for the views.
    if (!job->child.start(process::programBeside("kru_decode"), arguments, error)) {
        r.state = DecodeState::Failed;
        r.message = error;
        announce(d);
        return false;
    }
    r.state = DecodeState::Running;
    placeRows(r, true);
    // The reference stays valid when the pointer is moved into jobs below, since the Job itself
    // does not move.
    Job &j = *job;
    j.writer = std::thread(writeWords, std::ref(j));
    j.reader = std::thread(readAnnotations, std::ref(j), r.rows, used);
    // A worker may already have posted a notice, but it is handled on this thread only after the
    // job is stored here.
    jobs[d] = std::move(job);
    announce(d);
    return true;
}

void CancelProtocolDecode(int d)
{
    d = d != 0 ? 1 : 0;
    // Without a running job nothing changes, so finished results survive a cancel.
    if (!jobs[d])
        return;
    endJob(d);
    results[d].state = DecodeState::Cancelled;
    results[d].annotations.clear();
    placeRows(results[d], false);
    announce(d);
}

void ClearProtocolDecode(int d)
{
    d = d != 0 ? 1 : 0;
    endJob(d);
    results[d] = {};
    announce(d);
}

// A cancelled or cleared decode is left alone, but a failed one is tried again when the words
// differ.
void ProtocolDecodeImageChanged(int d)
{
    d = d != 0 ? 1 : 0;
    const DecodedResult &r = results[d];
    if (r.stack.empty() || r.state == DecodeState::None || r.state == DecodeState::Cancelled ||
        digest(d) == decodedDigest[d])
        return;
    // A copy, because StartProtocolDecode clears the result, and r.stack with it, before it reads
    // its stack argument.
    const std::vector<DecodeStackItem> stack = r.stack;
    std::string error;
    StartProtocolDecode(d, stack, error);
}

namespace {

ImageSubscription decodingSubscription;

} // namespace

void SubscribeProtocolDecoding()
{
    decodingSubscription = ImageSubscription([](const ImageNotice &notice) {
        if (notice.change != ImageChange::ChannelOrder) // the order moves no bit
            ProtocolDecodeImageChanged(notice.direction);
    });
}

void AddDecodeListener(DecodeListener listener)
{
    // A listener added twice is kept once, so callers may add theirs on each opening.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}
