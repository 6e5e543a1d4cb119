#include <gtest/gtest.h>

#include "encoder/script_input.h"
#include "script/ffmpeg_filter_graph.h"
#include "script/filter_text.h"
#include "script/script_parser.h"

namespace {

using namespace encoder;

GraphInputs Inputs()
{
    GraphInputs in;
    in.video = "0:0";
    in.audio = "0:1";
    in.frame_rate = 25;
    in.width = 640;
    in.height = 480;
    in.extra_subtitle = [](size_t n) { return std::to_string(n + 1) + ":s:0"; };
    return in;
}

FilterGraph Graph(const std::string& lines, const GraphInputs& inputs = Inputs(), GraphRequest request = {})
{
    Script script;
    std::string message;
    EXPECT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n" + lines, script, message)) << message;
    FilterGraph graph;
    EXPECT_TRUE(BuildFilterGraph(*script.result, inputs, request, graph, message)) << message;
    return graph;
}

// The luma table of a Tweak: contrast, and where black (16) goes, on the 8-bit scale times the frames' depth.
std::string Luma(const std::string& contrast, const std::string& lift)
{
    const std::string depth = "*if(minval\\,minval/16\\,maxval/255)";
    return "clip(floor((val-16" + depth + ")*" + contrast + (lift[0] == '-' ? "" : "+") + lift + depth + "+0.5)\\,16" +
           depth + "\\,235" + depth + ")";
}

TEST(FilterGraph, EachEditBecomesItsFilters)
{
    struct Case {
        const char* lines;
        std::string graph;
    };
    const Case cases[] = {
        {"", ""},
        {"Trim(0,0)\nCrop(0, 0, 640, 480)\n", ""},  // the whole clip, the whole frame
        {"Trim(0,1475)\n", "[0:0]trim=end=59.02[vout];[0:1]atrim=end=59.04[aout]"},
        {"Trim(25,49)\n",
         "[0:0]trim=start=0.98:end=1.98,setpts=PTS-STARTPTS[vout];[0:1]atrim=start=1:end=2,asetpts=PTS-1/TB[aout]"},
        {"Trim(50,0)\n", "[0:0]trim=start=1.98,setpts=PTS-STARTPTS[vout];[0:1]atrim=start=2,asetpts=PTS-2/TB[aout]"},
        {"Tweak(hue=  0.00, sat=  1.00, bright= 10.00, cont=  1.00)\n", "[0:0]lutyuv=y=" + Luma("1", "26") + "[vout]"},
        {"Tweak(hue= 30.00, sat=  2.00, bright=-20.00, cont=  1.50)\n",
         "[0:0]hue=h=-30:s=2,lutyuv=y=" + Luma("1.5", "-4") + "[vout]"},
        {"Crop(2, 2, 636, 476)\n", "[0:0]crop=w=636:h=476:x=2:y=2[vout]"},
        {"Crop(8, 4, -8, 0)\n", "[0:0]crop=w=iw-8-8:h=ih-4-0:x=8:y=4[vout]"},
        // A crop fitted into the output frame: scaled, then framed by black bars.
        {"Crop(0, 0, 320, 480)\nBicubicResize(320, 480)\nAddBorders(160, 0, 160, 0)\n",
         "[0:0]crop=w=320:h=480:x=0:y=0,scale=w=320:h=480:flags=bicubic,pad=w=iw+320:h=ih+0:x=160:y=0:color=black["
         "vout]"},
        {"img = ImageSource(\"/t/w.bmp\")\nOverlay(img, x=12, y=-3, opacity=1.0)\n",
         "movie=filename=/t/w.bmp,format=rgb24[q1];[0:0][q1]overlay=x=12:y=-3:eof_action=repeat[vout]"},
        {"img = ImageSource(\"/t/w.bmp\")\nOverlay(img, x=1, y=2, opacity=0.3)\n",
         "movie=filename=/t/w.bmp,format=rgb24,format=rgba,colorchannelmixer=aa=0.3[q1];"
         "[0:0][q1]overlay=x=1:y=2:eof_action=repeat[vout]"},
        {"Tweak(bright=5)\nimg = ImageSource(\"/t/w.bmp\")\nimgMask = ImageSource(\"/t/m.bmp\")\n"
         "Overlay(img,mask=imgMask, x=4, y=6, opacity=0.5)\nCrop(0, 0, 320, 240)\n",
         "[0:0]lutyuv=y=" + Luma("1", "21") +
             "[q1];movie=filename=/t/w.bmp,format=rgba[q2];"
             "movie=filename=/t/m.bmp,format=gray[q3];[q2][q3]alphamerge,colorchannelmixer=aa=0.5[q4];"
             "[q1][q4]overlay=x=4:y=6:eof_action=repeat,crop=w=320:h=240:x=0:y=0[vout]"},
        // File names are escaped for the option and for the graph.
        {"img = ImageSource(\"/t/a b,c[1]:d'e.bmp\")\nOverlay(img)\n",
         "movie=filename=/t/a\\\\ b\\,c\\[1\\]\\\\:d\\\\\\'e.bmp,format=rgb24[q1];"
         "[0:0][q1]overlay=x=0:y=0:eof_action=repeat[vout]"},
        {"LoadPlugin(\"/p/VSFilter.dll\")\nVobSub(\"/p/{G}.sub\")\nTrim(0,0)\n",
         "[0:0][1:s:0]overlay=eof_action=pass[vout]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Graph(c.lines).text, c.graph) << c.lines;
}

TEST(FilterGraph, ReportsWhatLeavesThroughTheGraph)
{
    FilterGraph g = Graph("Crop(0, 0, 320, 240)\nVobSub(\"/p/x.sub\")\n");
    EXPECT_TRUE(g.video_filtered);
    EXPECT_FALSE(g.audio_filtered);
    EXPECT_EQ(g.extra_inputs, std::vector<std::string>{"/p/x.idx"});

    GraphRequest audio_only;
    audio_only.video = false;
    g = Graph("Crop(0, 0, 320, 240)\nTrim(25,0)\n", Inputs(), audio_only);
    EXPECT_EQ(g.text, "[0:1]atrim=start=1,asetpts=PTS-1/TB[aout]");
    EXPECT_FALSE(g.video_filtered);
    EXPECT_TRUE(g.audio_filtered);

    GraphInputs silent = Inputs();
    silent.audio.clear();
    g = Graph("Trim(25,0)\n", silent);
    EXPECT_EQ(g.text, "[0:0]trim=start=0.98,setpts=PTS-STARTPTS[vout]");

    GraphInputs dvd = Inputs();
    dvd.dvd_subtitle = "0:3";
    g = Graph("", dvd);
    EXPECT_EQ(g.text, "[0:0][0:3]overlay=eof_action=pass[vout]");
    // Counted from a later point than the trims: the times are moved first, the subpicture's with the picture's.
    dvd.clock_shift = 0.5;
    EXPECT_EQ(Graph("Trim(25,0)\n", dvd).text,
              "[0:0][0:3]overlay=eof_action=pass,setpts=PTS+0.5/TB,trim=start=0.98,setpts=PTS-STARTPTS[vout];"
              "[0:1]asetpts=PTS+0.5/TB,atrim=start=1,asetpts=PTS-1/TB[aout]");

    // Routed: every requested stream leaves by its label, edited or not.
    GraphRequest routed;
    routed.always_route = true;
    EXPECT_EQ(Graph("Trim(0,0)\nCrop(0, 0, 640, 480)\n", Inputs(), routed).text, "[0:0]null[vout];[0:1]anull[aout]");
    EXPECT_EQ(Graph("Crop(0, 0, 320, 240)\n", Inputs(), routed).text,
              "[0:0]crop=w=320:h=240:x=0:y=0[vout];[0:1]anull[aout]");
    // Sound that a container places by its samples alone is filled with silence from 0 and in its gaps,
    // after the trims (which count in the source's time).
    GraphRequest padded = routed;
    padded.pad_sound = true;
    EXPECT_EQ(Graph("Trim(25,0)\n", Inputs(), padded).text,
              "[0:0]trim=start=0.98,setpts=PTS-STARTPTS[vout];"
              "[0:1]atrim=start=1,asetpts=PTS-1/TB,aresample=async=1:min_hard_comp=0.02:first_pts=0[aout]");
    EXPECT_EQ(Graph("", Inputs(), padded).text,
              "[0:0]null[vout];[0:1]aresample=async=1:min_hard_comp=0.02:first_pts=0[aout]");
    // Its start counts from its stream's, not from the later time its decoder gives it; a trim's start is the
    // trim's.
    GraphInputs lead = Inputs();
    lead.sound_lead = 265;
    EXPECT_EQ(Graph("Trim(0,0)\n", lead, padded).text,
              "[0:0]null[vout];[0:1]aresample=async=1:min_hard_comp=0.02:first_pts=265[aout]");
    EXPECT_EQ(Graph("Trim(25,0)\n", lead, padded).text,
              "[0:0]trim=start=0.98,setpts=PTS-STARTPTS[vout];"
              "[0:1]atrim=start=1,asetpts=PTS-1/TB,aresample=async=1:min_hard_comp=0.02:first_pts=0[aout]");
    // Timed from where its stream starts, as one ffmpeg times it unpadded.
    GraphInputs late = lead;
    late.sound_start = 0.5;
    EXPECT_EQ(
        Graph("", late, padded).text,
        "[0:0]null[vout];[0:1]aresample=async=1:min_hard_comp=0.02:first_pts=265,asetpts=PTS+round(0.5/TB)[aout]");
    EXPECT_EQ(Graph("Trim(25,0)\n", late, padded).text,
              "[0:0]trim=start=0.98,setpts=PTS-STARTPTS[vout];"
              "[0:1]atrim=start=1,asetpts=PTS-1/TB,aresample=async=1:min_hard_comp=0.02:first_pts=0[aout]");
    EXPECT_EQ(Graph("Trim(0,50)\n", lead, padded).text,
              "[0:0]trim=end=2.02[vout];"
              "[0:1]atrim=end=2.04,aresample=async=1:min_hard_comp=0.02:first_pts=265[aout]");
    g = Graph("img = ImageSource(\"/w.bmp\")\nOverlay(img)\n", silent, routed);
    EXPECT_EQ(g.text, "movie=filename=/w.bmp,format=rgb24[q1];[0:0][q1]overlay=x=0:y=0:eof_action=repeat[vout]");
    EXPECT_TRUE(g.video_filtered);
    EXPECT_FALSE(g.audio_filtered);

    // The preview names its streams and outputs its own way.
    GraphInputs preview = Inputs();
    preview.video = "vid1";
    preview.audio = "aid1";
    GraphRequest outputs;
    outputs.video_out = "vo";
    outputs.audio_out = "ao";
    EXPECT_EQ(Graph("Trim(25,0)\n", preview, outputs).text,
              "[vid1]trim=start=0.98,setpts=PTS-STARTPTS[vo];[aid1]atrim=start=1,asetpts=PTS-1/TB[ao]");
}

// A trim that starts past the first frame seeks the input half a frame before it; the graph then counts
// the first trim from the sought point and keeps the same frames and samples.
TEST(FilterGraph, FirstTrimCountsFromTheSoughtPoint)
{
    struct Case {
        const char* source;
        const char* lines;
        double seek;
        std::string graph;  // empty: not built
    };
    const Case cases[] = {
        {"/v/a.mp4", "Trim(25,49)\n", 0.98,
         "[0:0]trim=end=1,setpts=PTS-STARTPTS[vout];[0:1]atrim=start=0.02:end=1.02,asetpts=PTS-0.02/TB[aout]"},
        {"/v/a.mp4", "Trim(50,0)\n", 1.98,
         "[0:0]setpts=PTS-STARTPTS[vout];[0:1]atrim=start=0.02,asetpts=PTS-0.02/TB[aout]"},
        // Only the first trim is in the source's frames; a later one counts in the trimmed clip's.
        {"/v/a.mp4", "Tweak(bright=5)\nTrim(100,199)\nTrim(25,0)\n", 3.98,
         "[0:0]lutyuv=y=" + Luma("1", "21") +
             ",trim=end=4,setpts=PTS-STARTPTS,"
             "trim=start=0.98,setpts=PTS-STARTPTS[vout];"
             "[0:1]atrim=start=0.02:end=4.02,asetpts=PTS-0.02/TB,atrim=start=1,asetpts=PTS-1/TB[aout]"},
        // Subtitles from a further input are shifted by the front as far as the source.
        {"/v/a.mp4", "VobSub(\"/p/x.sub\")\nTrim(25,49)\n", 0.98,
         "[0:0][1:s:0]overlay=eof_action=pass,trim=end=1,setpts=PTS-STARTPTS[vout];"
         "[0:1]atrim=start=0.02:end=1.02,asetpts=PTS-0.02/TB[aout]"},
        // Nothing to seek past.
        {"/v/a.mp4", "Trim(0,49)\n", 0, "[0:0]trim=end=1.98[vout];[0:1]atrim=end=2[aout]"},
        {"/v/a.mp4", "Trim(0,0)\nTrim(25,49)\n", 0, ""},
        // A DVD title's timestamps may start over: it is trimmed as it plays.
        {"/d/VIDEO_TS/vts_01_0.ifo", "Trim(25,49)\n", 0, ""},
    };
    for (const Case& c : cases) {
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript("DirectShowSource(\"" + std::string(c.source) + "\")\n" + c.lines, script, message));
        GraphInputs inputs = Inputs();
        inputs.seek = InputSeekFor(*script.result, inputs.frame_rate);
        EXPECT_NEAR(inputs.seek, c.seek, 1e-9) << c.lines;
        EXPECT_EQ(SeekableTrim(*script.result) != nullptr, c.seek > 0) << c.lines;
        if (c.graph.empty())
            continue;
        FilterGraph graph;
        ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, {}, graph, message)) << message;
        EXPECT_EQ(graph.text, c.graph) << c.lines;
    }
    Script script;
    std::string message;
    ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\nTrim(25,49)\n", script, message));
    EXPECT_EQ(InputSeekFor(*script.result, 0), 0) << "unknown frame rate";
}

// Sought to a trim that starts on a key frame, the picture's input also brings the frames from the key frame
// it lands on, at times below 0: they are dropped before any edit works on them. The sound is as before.
TEST(FilterGraph, KeyFrameSeekDropsTheEarlierFramesFirst)
{
    const std::string sound = ";[0:1]atrim=start=0.02:end=1.02,asetpts=PTS-0.02/TB[aout]";
    const std::pair<std::string, std::string> cases[] = {
        {"Trim(25,49)\n", "[0:0]trim=start=0:end=1,setpts=PTS-STARTPTS[vout]" + sound},
        {"Tweak(bright=5)\nTrim(25,49)\nTrim(5,0)\n",
         "[0:0]trim=start=0,lutyuv=y=" + Luma("1", "21") +
             ",trim=end=1,setpts=PTS-STARTPTS,"
             "trim=start=0.18,setpts=PTS-STARTPTS[vout];[0:1]atrim=start=0.02:end=1.02,asetpts=PTS-0.02/TB,"
             "atrim=start=0.2,asetpts=PTS-0.2/TB[aout]"},
        {"VobSub(\"/p/x.sub\")\nTrim(25,49)\n",
         "[0:0]trim=start=0[q1];[q1][1:s:0]overlay=eof_action=pass,trim=end=1,setpts=PTS-STARTPTS[vout]" + sound},
    };
    for (const auto& [lines, expected] : cases) {
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n" + lines, script, message));
        GraphInputs inputs = Inputs();
        inputs.seek = InputSeekFor(*script.result, inputs.frame_rate);
        inputs.key_frame_seek = true;
        FilterGraph graph;
        ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, {}, graph, message)) << message;
        EXPECT_EQ(graph.text, expected) << lines;
        // Not sought: nothing comes before the source's start.
        inputs.seek = 0;
        ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, {}, graph, message)) << message;
        EXPECT_EQ(graph.text.find("trim=start=0,"), std::string::npos) << lines;
        EXPECT_EQ(graph.text.find("trim=start=0:"), std::string::npos) << lines;
    }
}

// Once the source's pixel format is known, a crop goes before the colour, trims and watermarks since the
// last crop or subtitle (watermarks moved by its origin, rounded down to even where the chroma is halved),
// and saturation alone becomes a table on the formats the hue filter takes. The frames stay the same
// (encoder_graph_frames_tests runs both through ffmpeg).
TEST(FilterGraph, KnownPixelFormatCropsFirstAndLooksUpSaturation)
{
    const std::string pin =
        "format=pix_fmts=yuv444p|yuv422p|yuv420p|yuv411p|yuv410p|yuv440p|yuva444p|yuva422p|yuva420p|yuv444p10|"
        "yuv422p10|yuv420p10|yuv440p10|yuva444p10|yuva422p10|yuva420p10";
    const std::string sat12 = "floor((78643*(val-(maxval+minval)/2)+32768)/65536)+(maxval+minval)/2";
    const std::string wm = "img = ImageSource(\"/t/w.bmp\")\nOverlay(img, x=20, y=30, opacity=1.0)\n";
    const std::string picture = "movie=filename=/t/w.bmp,format=rgb24[q2];";
    struct Case {
        const char* format;
        std::string lines;
        std::string graph;
    };
    const Case cases[] = {
        {"nv12", "Tweak(hue=  0.00, sat=  1.20, bright= 12.00, cont=  1.10)\n" + wm + "Crop(8, 8, 624, 464)\n",
         "[0:0]crop=w=624:h=464:x=8:y=8," + pin + ",lutyuv=y=" + Luma("1.1", "28") + ":u=clip(" + sat12 +
             "\\,minval\\,maxval):v=clip(" + sat12 + "\\,minval\\,maxval)[q1];" + picture +
             "[q1][q2]overlay=x=12:y=22:eof_action=repeat[vout]"},
        // An odd crop starts at the even column and row before it.
        {"nv12", wm + "Crop(7, 5, 601, 401)\n",
         "[0:0]crop=w=601:h=401:x=7:y=5[q1];" + picture + "[q1][q2]overlay=x=14:y=26:eof_action=repeat[vout]"},
        // A hue turn keeps the hue filter; saturation alone needs no luma table and no clip.
        {"nv12", "Tweak(hue= 30.00, sat=  1.00, bright=  0.00, cont=  1.00)\nCrop(0, 2, 640, 470)\n",
         "[0:0]crop=w=640:h=470:x=0:y=2,hue=h=-30:s=1[vout]"},
        {"rgb24", "Tweak(hue=  0.00, sat=  1.20, bright=  0.00, cont=  1.00)\nCrop(2, 2, 636, 476)\n",
         "[0:0]" + pin + ",lutyuv=u=" + sat12 + ":v=" + sat12 + ",crop=w=636:h=476:x=2:y=2[vout]"},
        // Crops move as far as the crop or subtitle before them, past trims; a trim then goes before the crops
        // and colour in front of it (not past a subtitle or watermark), so what it drops is not worked on.
        {"nv12",
         "Tweak(bright=5)\nVobSub(\"/p/x.sub\")\nTrim(25,0)\nCrop(2, 2, 636, 476)\n" + wm + "Crop(4, 0, 600, 400)\n",
         "[0:0]lutyuv=y=" + Luma("1", "21") +
             "[q1];[q1][1:s:0]overlay=eof_action=pass,"
             "trim=start=0.98,setpts=PTS-STARTPTS,crop=w=636:h=476:x=2:y=2,crop=w=600:h=400:x=4:y=0[q2];"
             "movie=filename=/t/w.bmp,format=rgb24[q3];[q2][q3]overlay=x=16:y=30:eof_action=repeat[vout]"},
        {"nv12", "Tweak(hue=  0.00, sat=  1.00, bright= 12.00, cont=  1.00)\nTrim(25,0)\nCrop(8, 8, 624, 464)\n",
         "[0:0]trim=start=0.98,setpts=PTS-STARTPTS,crop=w=624:h=464:x=8:y=8,lutyuv=y=" + Luma("1", "28") + "[vout]"},
        // Neither for frames of another layout or depth.
        {"yuv420p10le", wm + "Crop(8, 8, 624, 464)\n",
         "movie=filename=/t/w.bmp,format=rgb24[q1];[0:0][q1]overlay=x=20:y=30:eof_action=repeat,"
         "crop=w=624:h=464:x=8:y=8[vout]"},
        {"yuva444p10le", "Tweak(hue=  0.00, sat=  1.20, bright=  0.00, cont=  1.00)\n", "[0:0]hue=h=0:s=1.2[vout]"},
    };
    for (const Case& c : cases) {
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n" + c.lines, script, message)) << message;
        GraphInputs inputs = Inputs();
        inputs.pixel_format = c.format;
        FilterGraph graph;
        ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, {}, graph, message)) << message;
        EXPECT_EQ(graph.text,
                  c.graph +
                      (c.lines.find("Trim") != std::string::npos ? ";[0:1]atrim=start=1,asetpts=PTS-1/TB[aout]" : ""))
            << c.format << "\n"
            << c.lines;
    }
}

// 8-bit planar frames eq takes as they are get the colour from eq, whose settings keep black where the tables
// put it, and limiters keeping the video range as the tables did; elsewhere, and where eq cannot come within a
// level (contrast from 7.9, saturation from 3, black moved beyond eq's brightness), the tables or the hue filter
// stay. (encoder_graph_frames_tests and engine_deep_colour_conversion_tests check the pixels.)
TEST(FilterGraph, ColourThroughEqWhereItComesWithinALevel)
{
    const std::string clip_luma = "limiter=min=16:max=235:planes=1:threads=1";
    const std::string clip_chroma = "limiter=min=16:max=240:planes=6:threads=1";
    const std::string bench = "Tweak(hue=  0.00, sat=  1.20, bright= 12.00, cont=  1.10)\n";
    struct Case {
        const char* format;
        std::string lines;
        std::string graph;  // or, when it starts with '~', what the graph holds instead of eq
    };
    const Case cases[] = {
        {"yuv420p", bench + "Crop(8, 8, 624, 464)\n",
         "[0:0]crop=w=624:h=464:x=8:y=8,eq=contrast=@C:brightness=@B:saturation=@S," + clip_luma + "," + clip_chroma +
             "[vout]"},
        {"yuv422p", bench,
         "[0:0]eq=contrast=@C:brightness=@B:saturation=@S," + clip_luma + "," + clip_chroma + "[vout]"},
        {"yuv444p", bench,
         "[0:0]eq=contrast=@C:brightness=@B:saturation=@S," + clip_luma + "," + clip_chroma + "[vout]"},
        // Saturation alone leaves the chroma's range as it was; the luma's is kept all the same.
        {"yuv420p", "Tweak(sat=2.5)\n", "[0:0]eq=saturation=@s," + clip_luma + "[vout]"},
        // Everything pushed to white: eq's brightness near its end.
        {"yuv444p", "Tweak(bright=255)\n",
         "[0:0]eq=contrast=@W:brightness=0.985," + clip_luma + "," + clip_chroma + "[vout]"},
        {"yuv420p", bench, "~lutyuv="},
        {"yuv420p", "Tweak(hue=  30.00, sat=  1.20, bright= 12.00, cont=  1.10)\n", "~hue="},
        {"yuv420p", "Tweak(sat=10)\n", "~lutyuv="},
        {"yuv420p", "Tweak(cont=10)\n", "~lutyuv="},
        {"yuv420p", "Tweak(cont=7.9)\n", "~lutyuv="},
        {"yuv420p", "Tweak(bright=-255, cont=0)\n", "~lutyuv="},
        {"yuv420p10le", bench, "~lutyuv="},
        {"yuv444p12le", bench, "~lutyuv="},
        // Full-range frames are converted to the video range first.
        {"yuvj420p", bench,
         "[0:0]scale=in_range=full:out_range=limited,format=pix_fmts=yuv420p,eq=contrast=@C:"
         "brightness=@B:"
         "saturation=@S," +
             clip_luma + "," + clip_chroma + "[vout]"},
        {"nv12", bench, "~lutyuv="},
        {"", bench, "~lutyuv="},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n" + c.lines, script, message)) << message;
        GraphInputs inputs = Inputs();
        // The case of the bench's colour with no pixel format known.
        inputs.pixel_format = i == 5 ? "" : c.format;
        FilterGraph graph;
        ASSERT_TRUE(BuildFilterGraph(*script.result, inputs, {}, graph, message)) << message;
        if (c.graph[0] == '~') {
            EXPECT_NE(graph.text.find(c.graph.substr(1)), std::string::npos) << c.format << "\n" << graph.text;
            EXPECT_EQ(graph.text.find("eq="), std::string::npos) << c.format << "\n" << graph.text;
            continue;
        }
        std::string expected = c.graph;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@C", "1.099731"},
                                          {"@B", "0.095"},
                                          {"@S", "1.194702"},
                                          {"@s", "2.491821"},
                                          {"@W", "0.984497"}})
            if (const size_t at = expected.find(mark); at != std::string::npos)
                expected.replace(at, mark.size(), value);
        EXPECT_EQ(graph.text, expected) << c.format << "\n" << c.lines;
    }
}

// The probe looks for the pixel format only where the graph would use it.
// The colour is made for video-range levels: frames holding full-range levels (the yuvj formats, 8-bit grey,
// YUV marked full range) are converted to the video range before it, and then coloured as frames of that
// format are. RGB frames and deeper grey reach the colour's filters converted with their range already.
TEST(FilterGraph, FullRangeFramesAreColouredInTheVideoRange)
{
    const std::string to_video_range = "[0:0]scale=in_range=full:out_range=limited,format=pix_fmts=";
    const std::string bright = "Tweak(hue=  0.00, sat=  1.00, bright= 60.00, cont=  1.00)\n";
    struct Case {
        const char* format;
        bool marked_full;
        std::string lines;
        std::string converted_to;  // empty: not converted
        const char* colour;        // the colour's filter after it
    };
    const Case cases[] = {
        {"yuvj420p", false, bright, "yuv420p", "eq="},
        {"yuvj420p", true, "Tweak(hue=  0.00, sat=  1.00, bright=  0.00, cont=  0.00)\n", "yuv420p", "eq="},
        {"yuvj422p", true, bright, "yuv422p", "eq="},
        {"yuvj444p", true, bright + "Crop(2, 2, 636, 476)\n", "yuv444p", "eq="},
        {"gray", false, bright, "yuv420p", "eq="},
        {"yuv420p", true, bright, "yuv420p", "eq="},
        {"yuv422p", true, "Tweak(hue=  0.00, sat=  1.50, bright=  0.00, cont=  1.00)\n", "yuv422p", "eq="},
        {"yuv420p10le", true, bright, "yuv420p10le", "lutyuv="},
        {"nv12", true, bright, "nv12", "lutyuv="},
        {"yuvj420p", true, "Tweak(hue= 30.00, sat=  1.00, bright= 12.00, cont=  1.00)\n", "yuv420p", "hue="},
        {"yuv420p", false, bright, "", "eq="},
        {"yuv444p", false, bright, "", "eq="},
        {"rgb24", true, bright, "", "lutyuv="},
        {"gray10le", false, bright, "", "lutyuv="},
        {"yuvj420p", true, "Crop(2, 2, 636, 476)\n", "", "crop="},
    };
    for (const Case& c : cases) {
        GraphInputs inputs = Inputs();
        inputs.pixel_format = c.format;
        inputs.full_range = c.marked_full;
        const std::string text = Graph(c.lines, inputs).text;
        const std::string label = std::string(c.format) + (c.marked_full ? " marked full" : "") + "\n" + c.lines;
        if (c.converted_to.empty()) {
            EXPECT_EQ(text.find("scale="), std::string::npos) << label << text;
            EXPECT_EQ(text.rfind(std::string("[0:0]") + c.colour, 0), 0u) << label << text;
        } else {
            EXPECT_EQ(text.rfind(to_video_range + c.converted_to + "," + c.colour, 0), 0u) << label << text;
        }
    }
}

TEST(FilterGraph, DependsOnPixelFormatForColourOrWatermarksBeforeACrop)
{
    const std::string wm = "img = ImageSource(\"/t/w.bmp\")\nOverlay(img)\n";
    const std::pair<std::string, bool> cases[] = {
        {"Trim(0,10)\nCrop(2, 2, 636, 476)\n", false},
        {"Tweak(bright=5)\n", true},
        {"Tweak(cont=1.2)\n", true},
        {"Tweak(hue=10, sat=1.2)\n", false},
        {"Tweak(hue=10, bright=5)\n", true},
        {"Tweak(sat=1.2)\n", true},
        {"Tweak(bright=5)\nCrop(2, 2, 636, 476)\n", true},
        {wm + "Crop(2, 2, 636, 476)\n", true},
        {"Crop(2, 2, 636, 476)\n" + wm, false},
        {wm + "VobSub(\"/p/x.sub\")\nCrop(2, 2, 636, 476)\n", false},
    };
    for (const auto& [lines, depends] : cases) {
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n" + lines, script, message)) << message;
        EXPECT_EQ(GraphDependsOnPixelFormat(*script.result), depends) << lines;
    }
}

TEST(FilterGraph, RefusesWhatTheSourceCannotGive)
{
    struct Case {
        const char* lines;
        double rate;
        const char* message;
    };
    const Case cases[] = {
        {"Trim(10,20)\n", 0, "Trim needs the source frame rate, which is unknown"},
        {"Crop(2, 2, 640, 476)\n", 25, "Crop(2, 2, 640, 476) does not fit the 640x480 frame"},
        {"Crop(0, 0, -640, 0)\n", 25, "Crop(0, 0, -640, 0) does not fit the 640x480 frame"},
        {"Crop(0, 0, 320, 240)\nCrop(100, 0, 240, 240)\n", 25, "Crop(100, 0, 240, 240) does not fit the 320x240 frame"},
    };
    for (const Case& c : cases) {
        Script script;
        std::string message;
        ASSERT_TRUE(ParseScript(std::string("DirectShowSource(\"/a.avi\")\n") + c.lines, script, message));
        GraphInputs inputs = Inputs();
        inputs.frame_rate = c.rate;
        FilterGraph graph;
        EXPECT_FALSE(BuildFilterGraph(*script.result, inputs, {}, graph, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(ChooseStreams, MediaAndDvdStreamOrder)
{
    SourceInfo info;
    using T = StreamInfo::Type;
    // A DVD program stream: audio 2 found before audio 1, subpictures likewise out of order.
    info.streams = {{0, T::Video, 0x1e0, false, 25, 720, 576, "yuv420p"},
                    {1, T::Audio, 0x81, false, 0, 0, 0, ""},
                    {2, T::Audio, 0x80, false, 0, 0, 0, ""},
                    {3, T::Subtitle, 0x21, false, 0, 0, 0, ""},
                    {4, T::Subtitle, 0x20, false, 0, 0, 0, ""}};
    TrackSelection selection;
    GraphInputs in;
    ChooseStreams(info, ClipSource::Kind::DvdTitleSet, selection, in);
    EXPECT_EQ(in.video, "0:0");
    EXPECT_EQ(in.audio, "0:2");
    EXPECT_EQ(in.dvd_subtitle, "");
    EXPECT_EQ(in.frame_rate, 25);
    EXPECT_EQ(in.width, 720);
    EXPECT_EQ(in.pixel_format, "yuv420p");
    selection.audio = 1;
    selection.subtitle = 0;
    ChooseStreams(info, ClipSource::Kind::DvdTitleSet, selection, in);
    EXPECT_EQ(in.audio, "0:1");
    EXPECT_EQ(in.dvd_subtitle, "0:4");
    selection.subtitle = 2;  // not found in the stream: no burn-in
    ChooseStreams(info, ClipSource::Kind::DvdTitleSet, selection, in);
    EXPECT_EQ(in.dvd_subtitle, "");
    // A media file keeps the container's order, never burns in subtitles and skips cover pictures.
    selection.subtitle = 0;
    info.streams.insert(info.streams.begin(), {5, T::Video, 0, true, 0, 600, 600, "rgb24"});
    ChooseStreams(info, ClipSource::Kind::Media, selection, in);
    EXPECT_EQ(in.video, "0:0");
    EXPECT_EQ(in.pixel_format, "yuv420p") << "not the cover picture's";
    EXPECT_EQ(in.audio, "0:2");
    EXPECT_EQ(in.dvd_subtitle, "");
    selection.audio = 7;
    ChooseStreams(info, ClipSource::Kind::Media, selection, in);
    EXPECT_EQ(in.audio, "0:1");
}

TEST(FilterText, NumbersAndEscaping)
{
    EXPECT_EQ(FormatNumber(0.5), "0.5");
    EXPECT_EQ(FormatNumber(-12), "-12");
    EXPECT_EQ(FormatNumber(-0.0000001), "0");
    EXPECT_EQ(FormatNumber(1.0 / 3), "0.333333");
    EXPECT_EQ(FormatNumber(1e80).substr(0, 2), "10");
    EXPECT_EQ(FormatNumber(1e80).size(), 81u);
    EXPECT_EQ(EscapeFilterValue("/a/b.bmp"), "/a/b.bmp");
    EXPECT_EQ(EscapeFilterValue("c:\\x;y"), "c\\\\:\\\\\\\\x\\;y");
}

}  // namespace
