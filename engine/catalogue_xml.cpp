#include "catalogue_xml.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>

#include "file_replace.h"
#include "number_text.h"
#include "source_file.h"

namespace {

constexpr const char* kProfileHeader = "This is a user profile";

std::string Text(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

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

bool LoadDocument(TiXmlDocument& doc, const std::string& path)
{
    // A profile path the user picked may name a FIFO, whose open would wait for a writer.
    const SourceFile source(path, SourceFile::Kinds::RegularOnly);
    const int fd = source.is_open() ? ::dup(source.fd()) : -1;
    FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const bool loaded = doc.LoadFile(file, TIXML_ENCODING_UTF8);
    std::fclose(file);
    return loaded;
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

void ReadFixBit(const TiXmlElement* element, uint32_t bit, uint32_t& flags)
{
    const char* fix = element->Attribute("fix");
    if (fix && std::string(fix) != "false")
        flags |= bit;
}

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

void AppendText(TiXmlNode& parent, const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text.c_str()));
    parent.LinkEndChild(element);
}

}  // namespace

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
        catalogue.categories.push_back(std::move(category));
    }
    return true;
}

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

ProfileLoadStatus LoadUserProfile(std::string& name, const std::string& path, ConversionProfile& profile)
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
    name = Text(format_name);
    const TiXmlElement* p = doc.FirstChildElement("profile");
    if (!p)
        return ProfileLoadStatus::BadFormat;

    const std::pair<const char*, std::string*> texts[] = {
        {"format", &profile.format},         {"vcodec", &profile.vcodec},
        {"acodec", &profile.acodec},         {"vresolution", &profile.vresolution},
        {"vbitrate", &profile.vbitrate},     {"vframerate", &profile.vframerate},
    };
    for (const auto& [tag, field] : texts) {
        if (const TiXmlElement* e = p->FirstChildElement(tag))
            *field = Text(e);
    }
    const std::pair<const char*, int32_t*> numbers[] = {
        {"abitrate", &profile.abitrate}, {"asamplerate", &profile.asamplerate}, {"achannel", &profile.achannel}};
    for (const auto& [tag, field] : numbers) {
        const TiXmlElement* e = p->FirstChildElement(tag);
        if (e && e->GetText())  // an element without text leaves the field as it was
            *field = ParseLeadingInt(e->GetText()).value_or(0);
    }
    return ProfileLoadStatus::Loaded;
}

ProfileLoadStatus LoadCurrentFormat(FormatCatalogue& catalogue, const std::string& path)
{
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
    AppendText(*p, "abitrate", std::to_string(profile.abitrate));
    AppendText(*p, "asamplerate", std::to_string(profile.asamplerate));
    AppendText(*p, "achannel", std::to_string(profile.achannel));
    AppendText(*p, "language_code", "0x089");
    doc.LinkEndChild(p);

    // The whole file is ready in memory before anything on disk changes.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return ReplaceFileContent(path, printer.Str());
}
