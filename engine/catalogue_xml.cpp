/*
 * Reads and writes the program's XML tables with TinyXML: audio codec parameters, frame rates per
 * video codec, the menu of video formats, and user profiles. Every read goes through LoadDocument,
 * which takes a regular file of at most kMaxXmlFileBytes, refuses nesting deeper than
 * kMaxXmlDepth, turns line ends into LF and parses. The loaders then walk named children, reading
 * absent attributes as empty text. Codec entries are keyed by their lib attribute, format items by
 * name. Profiles are read into optional fields, so only the elements present change a
 * ConversionProfile; saving builds the whole document in memory and hands its text to
 * ReplaceFileContent.
 */
#include "engine/catalogue_xml.h"

#include <tinyxml.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "common/file_replace.h"
#include "common/number_text.h"
#include "common/source_file.h"

namespace {

// The exact text a profile's file_header must hold: SaveUserProfile writes it and ReadUserProfile
// checks it.
constexpr const char* kProfileHeader = "This is a user profile";

// Empty for a null element or one without text.
std::string Text(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// Empty when the attribute is absent; the element must not be null.
std::string Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Integer attributes keep the record's value when absent or not a number.
void IntAttr(const TiXmlElement* element, const char* name, int32_t& field)
{
    if (const char* value = element->Attribute(name)) {
        if (auto number = ParseLeadingInt(value))
            field = *number;
    }
}

// The tables nest a few elements deep.
constexpr int kMaxXmlDepth = 256;

// The whole file, when it is a regular file of at most limit bytes. A profile path the user picked
// may name a FIFO, whose open would wait for a writer: the file is opened without blocking.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& text)
{
    const SourceFile source(path, SourceFile::Kinds::RegularOnly);
    struct stat st;
    // Fails when the file cannot be opened or stat'ed, or is larger than limit. The size comes
    // from the open descriptor, so it belongs to the very file that is read.
    if (!source.is_open() || ::fstat(source.fd(), &st) != 0 || static_cast<uintmax_t>(st.st_size) > limit)
        return false;
    // One byte more than the size tells a file that grew meanwhile.
    text.assign(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    // Reads until the buffer is full or end of file is reached; a read interrupted by a signal is
    // retried, and any other error fails.
    while (got < text.size()) {
        const ssize_t n = ::read(source.fd(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // A file of 10 bytes is read into a buffer of 11; getting all 11 means it grew after fstat,
    // and the file is refused.
    if (got > static_cast<size_t>(st.st_size))
        return false;
    // A file that shrank meanwhile keeps just the bytes read.
    text.resize(got);
    return true;
}

// How deep the elements of an XML text nest, counted generously: every '<' that does not start an end
// tag, a comment, a declaration or an instruction opens an element unless its tag ends with "/>"
// (quoted attribute values skipped), and every "</" closes one.
int ElementDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<' || i + 1 >= text.size())
            continue;
        const char next = text[i + 1];
        if (next == '/') {
            // An end tag with nothing open leaves the depth at 0, so stray end tags never make it
            // negative.
            depth = std::max(depth - 1, 0);
            continue;
        }
        // Declarations and processing instructions open no element.
        if (next == '!' || next == '?')
            continue;
        size_t j = i + 1;
        char quote = 0;
        // Scans to the tag's end, passing over '>' and '<' inside quoted values. A '<' outside
        // quotes also ends the scan, so an unclosed tag still counts as opening an element.
        for (; j < text.size(); ++j) {
            if (quote) {
                if (text[j] == quote)
                    quote = 0;
            } else if (text[j] == '"' || text[j] == '\'') {
                quote = text[j];
            } else if (text[j] == '>' || text[j] == '<') {
                break;
            }
        }
        // Self-closing when the character before '>' is '/'. In <a><b/></a> the deepest level is
        // 1: b opens nothing.
        const bool empty_element = j < text.size() && text[j] == '>' && text[j - 1] == '/';
        if (!empty_element)
            deepest = std::max(deepest, ++depth);
        // The loop's ++i then lands on j, so a '<' that stopped the scan is examined as the next
        // tag; at the text's end the loop simply stops.
        i = j - 1;
    }
    return deepest;
}

// TinyXML parses whatever it is given, so the text is checked first: a huge file would exhaust memory and
// deeply nested elements the stack (its parser recurses once per level). It reads a few bytes past the
// end of a text that ends in a broken UTF-8 sequence, so the text is handed over with NUL bytes after it.
bool LoadDocument(TiXmlDocument& doc, const std::string& path)
{
    std::string text;
    // Size and depth are checked before TinyXML sees the text at all.
    if (!ReadSmallFile(path, kMaxXmlFileBytes, text) || ElementDepth(text) > kMaxXmlDepth)
        return false;
    // As TinyXML's own loading does: CR LF and a lone CR become LF.
    std::string normal;
    // The reserve covers the eight padding bytes appended below.
    normal.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // For example "a\r\nb\rc" becomes "a\nb\nc".
        if (text[i] == '\r') {
            normal.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            normal.push_back(text[i]);
        }
    }
    normal.append(8, '\0');
    // Parsed as UTF-8 whatever encoding the document declares.
    doc.Parse(normal.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error();
}

// The table's root element, or null when the file is missing, malformed or has another root.
const TiXmlElement* LoadRoot(TiXmlDocument& doc, const std::string& path, const char* root)
{
    return LoadDocument(doc, path) ? doc.FirstChildElement(root) : nullptr;
}

// Children of one fixed name inside a container; children without text are skipped.
std::vector<std::string> TextList(const TiXmlElement* container, const char* child)
{
    std::vector<std::string> list;
    if (!container)
        return list;
    for (auto* e = container->FirstChildElement(child); e; e = e->NextSiblingElement(child)) {
        if (const char* text = e->GetText())
            list.emplace_back(text);
    }
    return list;
}

// Like TextList, but each text becomes a number; text that ParseLeadingInt gives nothing for
// becomes 0 instead of being skipped.
std::vector<int32_t> NumberList(const TiXmlElement* container, const char* child)
{
    std::vector<int32_t> list;
    if (!container)
        return list;
    for (auto* e = container->FirstChildElement(child); e; e = e->NextSiblingElement(child)) {
        if (const char* text = e->GetText())
            list.push_back(ParseLeadingInt(text).value_or(0));
    }
    return list;
}

// Any fix value other than exactly "false" sets the bit, "0" and "no" included; an absent
// attribute leaves flags unchanged.
void ReadFixBit(const TiXmlElement* element, uint32_t bit, uint32_t& flags)
{
    const char* fix = element->Attribute("fix");
    if (fix && std::string(fix) != "false")
        flags |= bit;
}

// The caller sets item.id. An item without its own ico takes its category's, which
// LoadVideoFormats has already defaulted to default.png.
void ReadItem(const TiXmlElement* e, const FormatCategory& category, FormatItem& item)
{
    item.name = Attr(e, "name");
    item.description = Attr(e, "description");
    item.format = Attr(e, "format");
    item.ext = Attr(e, "ext");
    item.vcodec = Attr(e, "vcodec");
    item.acodec = Attr(e, "acodec");
    item.aspect = Attr(e, "aspect");
    item.pix_fmt = Attr(e, "pix_fmt");
    item.ico = Attr(e, "ico");
    if (item.ico.empty())
        item.ico = category.ico;

    item.vcodec_codes = TextList(e->FirstChildElement("vcodec"), "code");
    item.acodec_codes = TextList(e->FirstChildElement("acodec"), "code");
    // Each child element is optional; when one is absent, its default, fix bit and list keep the
    // item's initial values.
    if (auto* c = e->FirstChildElement("video_bit_rate")) {
        item.video_bit_rate_default = Attr(c, "default");
        ReadFixBit(c, kFixVideoBitRate, item.fix_flags);
        item.video_bit_rates = TextList(c, "brate");
    }
    if (auto* c = e->FirstChildElement("resolution")) {
        item.resolution_default = Attr(c, "default");
        ReadFixBit(c, kFixResolution, item.fix_flags);
        item.resolutions = TextList(c, "res");
    }
    if (auto* c = e->FirstChildElement("frame_rate")) {
        item.frame_rate_default = Attr(c, "default");
        ReadFixBit(c, kFixFrameRate, item.fix_flags);
        item.frame_rates = TextList(c, "frate");
    }
    if (auto* c = e->FirstChildElement("audio_bit_rate")) {
        // Audio defaults are numbers, and a missing or non-numeric default keeps the item's value.
        IntAttr(c, "default", item.audio_bit_rate_default);
        item.audio_bit_rates = NumberList(c, "brate");
    }
    if (auto* c = e->FirstChildElement("audio_sample_rate")) {
        IntAttr(c, "default", item.audio_sample_rate_default);
        item.audio_sample_rates = NumberList(c, "srate");
    }
    if (auto* c = e->FirstChildElement("channel")) {
        IntAttr(c, "default", item.channel_default);
        item.channels = NumberList(c, "ch");
    }
}

// Appends <name>text</name> to parent; once linked, the new nodes are owned by the parent, and
// TinyXML frees them with it.
void AppendText(TiXmlNode& parent, const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text.c_str()));
    parent.LinkEndChild(element);
}

}  // namespace

// Each acodec element becomes an entry keyed by its lib attribute, and a later one with the same
// lib replaces an earlier one. Entries already in the catalogue stay unless replaced. Returns
// false only when the file cannot be loaded or lacks the root.
bool LoadAudioParameters(FormatCatalogue& catalogue, const std::string& path)
{
    TiXmlDocument doc;
    const TiXmlElement* root = LoadRoot(doc, path, "audio_paramters");
    if (!root)
        return false;
    for (auto* e = root->FirstChildElement("acodec"); e; e = e->NextSiblingElement("acodec")) {
        AudioCodecInfo info;
        info.name = Attr(e, "name");
        info.lib = Attr(e, "lib");
        info.bit_rates = NumberList(e->FirstChildElement("bit_rate"), "brate");
        info.sample_rates = NumberList(e->FirstChildElement("sample_rate"), "srate");
        info.channels = NumberList(e->FirstChildElement("channel"), "ch");
        catalogue.audio_codecs.insert_or_assign(info.lib, std::move(info));
    }
    return true;
}

// Keyed by lib, as for the audio table; a frame_rate list absent from a vcodec element gives an
// empty list.
bool LoadVideoFrameRates(FormatCatalogue& catalogue, const std::string& path)
{
    TiXmlDocument doc;
    const TiXmlElement* root = LoadRoot(doc, path, "video_frame_rate");
    if (!root)
        return false;
    for (auto* e = root->FirstChildElement("vcodec"); e; e = e->NextSiblingElement("vcodec")) {
        VideoCodecFrameRates info;
        info.name = Attr(e, "name");
        info.lib = Attr(e, "lib");
        info.frame_rates = TextList(e->FirstChildElement("frame_rate"), "frate");
        catalogue.video_codecs.insert_or_assign(info.lib, std::move(info));
    }
    return true;
}

bool LoadVideoFormats(FormatCatalogue& catalogue, const std::string& path)
{
    TiXmlDocument doc;
    const TiXmlElement* root = LoadRoot(doc, path, "video_menu");
    if (!root)
        return false;
    // Categories and items share one counter. A first category gets 20000, its two items 20001 and
    // 20002, and the next category 20003, so no two entries of one load share an id.
    int32_t next_id = 20000;
    for (auto* c = root->FirstChildElement("category"); c; c = c->NextSiblingElement("category")) {
        FormatCategory category;
        category.id = next_id++;
        category.name = Attr(c, "name");
        category.description = Attr(c, "description");
        category.ico = Attr(c, "ico");
        if (category.ico.empty())
            category.ico = "default.png";
        for (auto* e = c->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) {
            FormatItem item;
            item.id = next_id++;
            ReadItem(e, category, item);
            category.items.try_emplace(item.name, std::move(item));  // the first of a name stays
        }
        // Categories are appended to whatever the catalogue already holds.
        catalogue.categories.push_back(std::move(category));
    }
    return true;
}

// Text for the two statuses a user is shown; every other status gives empty text.
const char* ProfileLoadMessage(ProfileLoadStatus status)
{
    switch (status) {
    case ProfileLoadStatus::NotAProfile:
        return "Can't not recognize this file.";
    case ProfileLoadStatus::BadFormat:
        return "Error file format!";
    default:
        return "";
    }
}

// Each step has its own status. An unreadable or unparsable file, or one without file_header,
// gives NotLoaded. A header with other text gives NotAProfile. A missing format_name or profile
// element gives BadFormat. file.name is set as soon as format_name is found, so a BadFormat for a
// missing profile still carries it.
ProfileLoadStatus ReadUserProfile(const std::string& path, UserProfileFile& file)
{
    TiXmlDocument doc;
    if (!LoadDocument(doc, path))
        return ProfileLoadStatus::NotLoaded;
    const TiXmlElement* header = doc.FirstChildElement("file_header");
    if (!header)
        return ProfileLoadStatus::NotLoaded;
    if (Text(header) != kProfileHeader)
        return ProfileLoadStatus::NotAProfile;
    const TiXmlElement* format_name = doc.FirstChildElement("format_name");
    if (!format_name)
        return ProfileLoadStatus::BadFormat;
    file.name = Text(format_name);
    const TiXmlElement* p = doc.FirstChildElement("profile");
    if (!p)
        return ProfileLoadStatus::BadFormat;

    // A tag that is present sets its field even to empty text; an absent tag leaves the optional
    // unset, so ApplyUserProfile then leaves that profile field alone.
    const std::pair<const char*, std::optional<std::string>*> texts[] = {
        {"format", &file.format},           {"vcodec", &file.vcodec},     {"acodec", &file.acodec},
        {"vresolution", &file.vresolution}, {"vbitrate", &file.vbitrate}, {"vframerate", &file.vframerate},
    };
    for (const auto& [tag, field] : texts) {
        if (const TiXmlElement* e = p->FirstChildElement(tag))
            *field = Text(e);
    }
    const std::pair<const char*, std::optional<int32_t>*> numbers[] = {{"abitrate", &file.abitrate},
                                                                       {"asamplerate", &file.asamplerate},
                                                                       {"achannel", &file.achannel}};
    // Present text that does not parse as a number sets 0 rather than leaving the field unset.
    for (const auto& [tag, field] : numbers) {
        const TiXmlElement* e = p->FirstChildElement(tag);
        if (e && e->GetText())  // an element without text leaves the field as it was
            *field = ParseLeadingInt(e->GetText()).value_or(0);
    }
    return ProfileLoadStatus::Loaded;
}

// Copies only the fields that are set in file; a text read as empty still overwrites the profile's
// value.
void ApplyUserProfile(const UserProfileFile& file, ConversionProfile& profile)
{
    const std::pair<const std::optional<std::string>*, std::string*> texts[] = {
        {&file.format, &profile.format},     {&file.vcodec, &profile.vcodec},
        {&file.acodec, &profile.acodec},     {&file.vresolution, &profile.vresolution},
        {&file.vbitrate, &profile.vbitrate}, {&file.vframerate, &profile.vframerate},
    };
    for (const auto& [value, field] : texts) {
        if (*value)
            *field = **value;
    }
    const std::pair<const std::optional<int32_t>*, int32_t*> numbers[] = {{&file.abitrate, &profile.abitrate},
                                                                          {&file.asamplerate, &profile.asamplerate},
                                                                          {&file.achannel, &profile.achannel}};
    for (const auto& [value, field] : numbers) {
        if (*value)
            *field = **value;
    }
}

// name changes only when the file held a format_name, and profile only on Loaded.
ProfileLoadStatus LoadUserProfile(std::string& name, const std::string& path, ConversionProfile& profile)
{
    UserProfileFile file;
    const ProfileLoadStatus status = ReadUserProfile(path, file);
    // A file without its "profile" still gives its format name.
    if (file.name)
        name = *file.name;
    if (status == ProfileLoadStatus::Loaded)
        ApplyUserProfile(file, profile);
    return status;
}

ProfileLoadStatus LoadCurrentFormat(FormatCatalogue& catalogue, const std::string& path)
{
    // The path is recorded even when loading then fails.
    catalogue.profile_path = path;
    return LoadUserProfile(catalogue.current_format_name, path, catalogue.current_profile);
}

bool SaveUserProfile(const ConversionProfile& profile, const std::string& path, const std::string& name)
{
    TiXmlDocument doc;
    AppendText(doc, "file_header", kProfileHeader);
    AppendText(doc, "format_name", name);
    auto* p = new TiXmlElement("profile");
    AppendText(*p, "format", profile.format);
    AppendText(*p, "vcodec", profile.vcodec);
    AppendText(*p, "acodec", profile.acodec);
    AppendText(*p, "vresolution", profile.vresolution);
    AppendText(*p, "vbitrate", profile.vbitrate);
    AppendText(*p, "vframerate", profile.vframerate);
    // Numeric fields are written as decimal text, which ParseLeadingInt reads back on load.
    AppendText(*p, "abitrate", std::to_string(profile.abitrate));
    AppendText(*p, "asamplerate", std::to_string(profile.asamplerate));
    AppendText(*p, "achannel", std::to_string(profile.achannel));
    AppendText(*p, "language_code", "0x089");
    // The document owns p from here on and frees it with the rest.
    doc.LinkEndChild(p);

    // The whole file is ready in memory before anything on disk changes.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    // The result is whatever ReplaceFileContent reports for writing the printed text.
    return ReplaceFileContent(path, printer.Str());
}
