#include "decode/decode_session.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <libsigrokdecode/libsigrokdecode.h>
#include <mutex>

namespace {

// What the library reported at error level since the last call that failed: the reason of
// that failure (a decoder's Python traceback among them).
std::mutex logLock;
std::string libraryErrors;

int logMessage(void *, int level, const char *format, va_list args)
{
    if (level > SRD_LOG_ERR)
        return SRD_OK;
    char text[4096];
    std::vsnprintf(text, sizeof text, format, args);
    const std::lock_guard<std::mutex> hold(logLock);
    if (libraryErrors.size() < 64 * 1024)
        libraryErrors += std::string(libraryErrors.empty() ? "" : "\n") + text;
    return SRD_OK;
}

std::string takeLibraryErrors()
{
    const std::lock_guard<std::mutex> hold(logLock);
    std::string out;
    out.swap(libraryErrors);
    return out;
}

GVariant *optionValue(const ResolvedOption &o)
{
    switch (o.kind) {
    case OptionKind::Integer:
        return g_variant_new_int64(std::strtoll(o.value.c_str(), nullptr, 10));
    case OptionKind::Number:
        return g_variant_new_double(std::strtod(o.value.c_str(), nullptr));
    case OptionKind::Text:
        break;
    }
    return g_variant_new_string(o.value.c_str());
}

struct HashTable {
    GHashTable *table;
    HashTable()
        : table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free,
                                      reinterpret_cast<GDestroyNotify>(g_variant_unref)))
    {
    }
    ~HashTable() { g_hash_table_destroy(table); }
    void put(const std::string &key, GVariant *value)
    {
        g_hash_table_insert(table, g_strdup(key.c_str()), g_variant_ref_sink(value));
    }
};

} // namespace

DecoderLibrary::DecoderLibrary()
{
    // Unless told otherwise, the interpreter takes its standard library from the prefix it
    // was built for: without a home it looks for one beside the first "python3" on the PATH,
    // which may be another installation of the same version (a virtual environment, pyenv).
    setenv("PYTHONHOME", KRU_PYTHON_HOME, 0);
    srd_log_callback_set(logMessage, nullptr);
    srd_log_loglevel_set(SRD_LOG_ERR);
    const int code = srd_init(nullptr);
    if (code != SRD_OK) {
        error_ = takeLibraryErrors();
        if (error_.empty())
            error_ = srd_strerror(code);
    }
}

const std::vector<DecoderInfo> &DecoderLibrary::all()
{
    if (all_.empty() && ok()) {
        srd_decoder_load_all();
        takeLibraryErrors(); // a decoder that does not load is left out of the list
        all_ = loadedDecoders();
        if (all_.empty())
            error_ = "libsigrokdecode found no decoders (libsigrokdecode4 installs them)";
    }
    return all_;
}

const DecoderInfo *DecoderLibrary::decoder(const std::string &id, std::string &why)
{
    for (const DecoderInfo &d : loaded_)
        if (d.id == id)
            return &d;
    DecoderInfo info;
    if (!loadedDecoder(id, info)) {
        takeLibraryErrors();
        const int code = srd_decoder_load(id.c_str());
        const std::string reason = takeLibraryErrors();
        // A name that is no decoder's is plain enough; a decoder that fails to load says why.
        if (code != SRD_OK || !loadedDecoder(id, info)) {
            if (reason.find("No module named") == std::string::npos &&
                reason.find("Failed to load decoder") != std::string::npos)
                why = reason;
            return nullptr;
        }
    }
    loaded_.push_back(std::move(info));
    return &loaded_.back();
}

// The library is not stopped: srd_exit ends the embedded interpreter, and with Debian's
// libsigrokdecode 0.5.3 on Python 3.11 that aborts the process after some decoders (parallel)
// have run ("bool_dealloc" during the interpreter's finalisation, a reference count the
// library itself gets wrong). The sessions are destroyed and their threads joined before;
// what the interpreter holds goes with the process.
DecoderLibrary::~DecoderLibrary() = default;

DecodeSession::DecodeSession(Sink sink) : sink_(std::move(sink)) {}

DecodeSession::~DecodeSession()
{
    if (session_)
        srd_session_destroy(session_);
}

std::uint64_t DecodeSession::sampleRate(double period)
{
    if (!(period > 0) || !std::isfinite(period))
        return 1;
    const double rate = std::round(1.0 / period);
    return rate < 1 ? 1 : static_cast<std::uint64_t>(rate);
}

std::string DecodeSession::failure(int code) const
{
    std::string reason = takeLibraryErrors();
    if (reason.empty() && session_) {
        // A decoder's thread may still be reporting its exception: it has when it is joined.
        srd_session_terminate_reset(session_);
        reason = takeLibraryErrors();
    }
    return reason.empty() ? srd_strerror(code) : reason;
}

bool DecodeSession::finish(std::string &error)
{
    const int code = srd_session_terminate_reset(session_);
    error = takeLibraryErrors();
    if (error.empty() && code != SRD_OK)
        error = srd_strerror(code);
    return error.empty();
}

bool DecodeSession::start(const std::vector<std::vector<ResolvedDecoder>> &stacks, double period,
                          std::string &error)
{
    takeLibraryErrors();
    int code = srd_session_new(&session_);
    if (code != SRD_OK) {
        session_ = nullptr;
        error = failure(code);
        return false;
    }
    for (const auto &stack : stacks) {
        srd_decoder_inst *below = nullptr;
        for (const ResolvedDecoder &d : stack) {
            HashTable options;
            for (const ResolvedOption &o : d.options)
                options.put(o.id, optionValue(o));
            srd_decoder_inst *di = srd_inst_new(session_, d.info->id.c_str(), options.table);
            if (!di) {
                error = failure(SRD_ERR_ARG);
                return false;
            }
            instances_.push_back({di, d.info});
            if (!below) {
                HashTable channels;
                for (const auto &[id, bit] : d.channels)
                    channels.put(id, g_variant_new_int32(bit));
                code = srd_inst_channel_set_all(di, channels.table);
            } else {
                code = srd_inst_stack(session_, below, di);
            }
            if (code != SRD_OK) {
                error = failure(code);
                return false;
            }
            below = di;
        }
    }
    code = srd_pd_output_callback_add(session_, SRD_OUTPUT_ANN, annotationCallback, this);
    if (code == SRD_OK)
        code = srd_session_metadata_set(session_, SRD_CONF_SAMPLERATE,
                                        g_variant_new_uint64(sampleRate(period)));
    if (code == SRD_OK)
        code = srd_session_start(session_);
    if (code != SRD_OK) {
        error = failure(code);
        return false;
    }
    return true;
}

bool DecodeSession::send(std::uint64_t first, const std::uint64_t *words, std::size_t count,
                         std::string &error)
{
    const int code = srd_session_send(session_, first, first + count,
                                      reinterpret_cast<const std::uint8_t *>(words),
                                      count * sizeof *words, sizeof *words);
    if (code != SRD_OK) {
        error = failure(code);
        return false;
    }
    return true;
}

void DecodeSession::annotationCallback(srd_proto_data *pdata, void *self)
{
    auto *session = static_cast<DecodeSession *>(self);
    const auto *ann = static_cast<const srd_proto_data_annotation *>(pdata->data);
    Annotation a;
    a.start = pdata->start_sample;
    a.end = pdata->end_sample;
    for (const Instance &i : session->instances_)
        if (i.handle == pdata->pdo->di)
            a.decoder = i.info;
    if (!a.decoder || ann->ann_class < 0 ||
        ann->ann_class >= static_cast<int>(a.decoder->annotations.size()))
        return;
    a.annotationClass = ann->ann_class;
    a.texts = ann->ann_text;
    session->sink_(a);
}
