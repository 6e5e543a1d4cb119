/*
 * Turns a parsed script into the input ffmpeg reads and the streams its filter graph uses.
 * PlanScriptInput checks the graph and every file the clip reads, reads the track choice, and
 * builds the input URL and options; a DVD title set's VOB files are joined with the concat
 * protocol. ProbeScriptInput then probes that URL and records, in the same ScriptInput, the chosen
 * streams, their start times, the duration and whether the input can seek. ResolveScriptInput runs
 * the two in that order, because probing needs the URL, kind and selection the plan filled in.
 */
#include "encoder/script_input.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

#include <unistd.h>

#include "script/dvd_title_set.h"

namespace encoder {
namespace {

// The error_code overload returns false for a missing or unreachable path instead of throwing;
// access then checks read permission.
bool IsReadableFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), R_OK) == 0;
}

// The DVD stream number (0..31) an MPEG program stream id stands for, or -1.
int DvdStreamNumber(int id)
{
    if (id >= 0x80 && id <= 0x87)
        return id - 0x80;  // AC-3
    if (id >= 0x88 && id <= 0x8f)
        return id - 0x88;  // DTS
    if (id >= 0xa0 && id <= 0xa7)
        return id - 0xa0;  // LPCM
    if (id >= 0x1c0 && id <= 0x1c7)
        return id - 0x1c0;  // MPEG audio
    // Subpictures span 32 ids and each audio kind spans 8, so 0x82 (AC-3) and 0x22 (a subpicture)
    // both give 2.
    if (id >= 0x20 && id <= 0x3f)
        return id - 0x20;  // subpictures
    return -1;
}

// Attached pictures are left out. stable_sort keeps the probe's order among equal numbers, and ids
// that give -1 sort first.
std::vector<const StreamInfo*> StreamsOf(const SourceInfo& info, StreamInfo::Type type, bool dvd_order)
{
    std::vector<const StreamInfo*> found;
    for (const StreamInfo& s : info.streams)
        if (s.type == type && !s.attached_picture)
            found.push_back(&s);
    if (dvd_order)
        std::stable_sort(found.begin(), found.end(), [](const StreamInfo* a, const StreamInfo* b) {
            return DvdStreamNumber(a->id) < DvdStreamNumber(b->id);
        });
    return found;
}

// ffmpeg's stream specifier for input 0 and the stream's index.
std::string Label(const StreamInfo& s)
{
    return "0:" + std::to_string(s.index);
}

// The start of the stream of input 0 a label names; NaN for none.
double StartOf(const SourceInfo& info, const std::string& label)
{
    // An empty label matches no stream, so a stream that was not chosen gives NaN.
    for (const StreamInfo& s : info.streams)
        if (!label.empty() && Label(s) == label)
            return s.start;
    return std::numeric_limits<double>::quiet_NaN();
}

// Every file the script's clip (and the pictures it lays over itself) reads, other than its source. A
// picture laid many times is checked once (checked holds the clips seen), or a script could make this
// take as long as an exponentially large graph.
bool CheckClipFiles(const Clip& clip, std::set<const Clip*>& checked, std::string& message)
{
    // A clip already in checked returns at once; this is what keeps shared subgraphs from being
    // walked again.
    if (!checked.insert(&clip).second)
        return true;
    if (clip.source->kind == ClipSource::Kind::Image && !IsReadableFile(clip.source->path)) {
        message = "cannot read the image \"" + clip.source->path + "\"";
        return false;
    }
    for (const Edit& edit : clip.edits.InOrder()) {
        if (const auto* overlay = std::get_if<OverlayEdit>(&edit)) {
            if (!CheckClipFiles(*overlay->picture, checked, message) ||
                (overlay->mask && !CheckClipFiles(*overlay->mask, checked, message)))
                return false;
        } else if (const auto* subtitle = std::get_if<SubtitleEdit>(&edit)) {
            // Both the subtitle file and the path VobSubIndexPath derives from it must be
            // readable.
            for (const std::string& path : {subtitle->sub_path, VobSubIndexPath(subtitle->sub_path)})
                if (!IsReadableFile(path)) {
                    message = "cannot read the subtitle file \"" + path + "\"";
                    return false;
                }
        }
    }
    return true;
}

}  // namespace

// Clears the labels, pixel format, flags and sound lead first, so no stream of an earlier source
// stays chosen. Video is always the first video stream. Audio and subtitles are sorted by DVD
// stream number only for a DVD title set, so there a selection counts in DVD numbering.
void ChooseStreams(const SourceInfo& info, ClipSource::Kind kind, const TrackSelection& selection, GraphInputs& inputs)
{
    const bool dvd = kind == ClipSource::Kind::DvdTitleSet;
    inputs.video.clear();
    inputs.audio.clear();
    inputs.dvd_subtitle.clear();
    inputs.pixel_format.clear();
    inputs.full_range = false;
    inputs.key_frame_seek = false;
    inputs.sound_lead = 0;
    const auto video = StreamsOf(info, StreamInfo::Type::Video, false);
    if (!video.empty()) {
        inputs.video = Label(*video.front());
        inputs.frame_rate = video.front()->frame_rate;
        inputs.width = video.front()->width;
        inputs.height = video.front()->height;
        inputs.pixel_format = video.front()->pixel_format;
        inputs.full_range = video.front()->full_range;
        inputs.key_frame_seek = video.front()->key_frame_at_seek;
    }
    const auto audio = StreamsOf(info, StreamInfo::Type::Audio, dvd);
    if (!audio.empty()) {
        // An unset or out-of-range audio choice falls back to the first stream: a choice of 3 with
        // two audio streams picks stream 0.
        const size_t chosen = selection.audio && static_cast<size_t>(*selection.audio) < audio.size() ? *selection.audio
                                                                                                      : 0;
        inputs.audio = Label(*audio[chosen]);
        inputs.sound_lead = audio[chosen]->sound_lead;
    }
    if (dvd && selection.subtitle) {
        const auto subtitles = StreamsOf(info, StreamInfo::Type::Subtitle, true);
        // An out-of-range subtitle choice, unlike audio, leaves no subtitle chosen.
        if (static_cast<size_t>(*selection.subtitle) < subtitles.size())
            inputs.dvd_subtitle = Label(*subtitles[*selection.subtitle]);
    }
}

bool PlanScriptInput(const Script& script, const std::string& script_path, ScriptInput& input, std::string& message)
{
    // Reset so that no earlier plan or probe result survives.
    input = {};
    const Clip& clip = *script.result;
    input.kind = clip.source->kind;
    std::set<const Clip*> checked;
    // Short-circuit order: the graph size is checked before any file is touched.
    if (!CheckGraphSize(clip, message) || !CheckClipFiles(clip, checked, message))
        return false;
    input.pixel_format = GraphDependsOnPixelFormat(clip);
    // seek_frame stays at its default when SeekableTrim finds no trim.
    if (const TrimEdit* trim = SeekableTrim(clip))
        input.seek_frame = trim->first;
    // The track file is read for every kind of source, before the source itself is checked.
    if (!ReadTrackFile(TrackFilePathFor(script_path), input.selection, message))
        return false;
    if (clip.source->kind != ClipSource::Kind::DvdTitleSet) {
        if (!IsReadableFile(clip.source->path)) {
            message = "cannot read the source \"" + clip.source->path + "\"";
            return false;
        }
        // The "file:" prefix makes ffmpeg take the whole path as a file name even when it contains
        // a colon.
        input.url = "file:" + clip.source->path;
        return true;
    }
    std::vector<std::string> vobs;
    if (!CollectTitleVobs(clip.source->path, vobs, message))
        return false;
    // '|' separates the parts of a concat: URL, so such a path would be split apart.
    for (const std::string& vob : vobs)
        if (vob.find('|') != std::string::npos) {
            message = "cannot read a DVD from a path with '|' in it: \"" + vob + "\"";
            return false;
        }
    if (vobs.size() == 1) {
        input.url = "file:" + vobs.front();
    } else {
        input.url = "concat:";
        for (size_t i = 0; i < vobs.size(); ++i)
            input.url += (i ? "|" : "") + vobs[i];
    }
    // The input is forced to the MPEG program stream demuxer, and the probe is allowed 50 MB and
    // 30 s (analyzeduration is in microseconds) so that streams starting late in the VOBs are
    // still found.
    input.input_options = {"-f", "mpeg", "-probesize", "50000000", "-analyzeduration", "30000000"};
    // The subpicture colours are kept in the title set's information file.
    if (input.selection.subtitle) {
        // The palette option is added only when a subtitle is selected and the title set's file
        // was found.
        if (const std::string ifo = FindTitleSetFile(clip.source->path); !ifo.empty()) {
            input.input_options.push_back("-ifo_palette");
            input.input_options.push_back(ifo);
        }
    }
    return true;
}

bool ProbeScriptInput(ScriptInput& input, bool quiet, std::string& message)
{
    ProbeOptions probe;
    probe.quiet = quiet;
    probe.pixel_format = input.pixel_format;
    probe.seek_frame = input.seek_frame;
    probe.first_frames = input.first_frames;
    // DVD title sets are probed as "mpeg" and deeply, matching the input options the plan set.
    if (input.kind == ClipSource::Kind::DvdTitleSet) {
        probe.format = "mpeg";
        probe.deep = true;
    }
    SourceInfo info;
    if (!ProbeSource(input.url, probe, info, message))
        return false;
    ChooseStreams(info, input.kind, input.selection, input.graph_inputs);
    // fields comes from the chosen video stream and stays Unknown when there is none.
    input.fields = StreamInfo::Fields::Unknown;
    for (const StreamInfo& s : info.streams)
        if (Label(s) == input.graph_inputs.video)
            input.fields = s.fields;
    input.seekable = info.seekable;
    input.clock.from_read_streams = info.clock_from_read_streams;
    input.clock.start = info.start;
    // Each start is NaN for a stream that was not chosen.
    input.clock.video = StartOf(info, input.graph_inputs.video);
    input.clock.audio = StartOf(info, input.graph_inputs.audio);
    input.clock.subtitle = StartOf(info, input.graph_inputs.dvd_subtitle);
    input.duration = info.duration;
    input.opening_errors = info.opening_errors;
    // Input 0 is the source, so extra subtitle n is the first subtitle stream of input n + 1: n =
    // 0 gives "1:s:0".
    input.graph_inputs.extra_subtitle = [](size_t n) { return std::to_string(n + 1) + ":s:0"; };
    return true;
}

bool ResolveScriptInput(const Script& script, const std::string& script_path, ScriptInput& input, std::string& message)
{
    // Probes with quiet false, and stops at the first step that fails, leaving its message.
    return PlanScriptInput(script, script_path, input, message) && ProbeScriptInput(input, false, message);
}

}  // namespace encoder
