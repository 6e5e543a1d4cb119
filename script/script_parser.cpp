/*
 * Reads a conversion script and evaluates it in one pass into a Script, whose result is the clip
 * left by the last statement that gave a clip. Tokenize cuts the text into tokens that carry their
 * line, and Evaluator walks them by recursive descent, computing each expression as it parses it.
 * Each call binds its arguments against a fixed table of functions, and the function's body
 * returns a new Clip that has one more edit and shares the older ones. Every failure goes into one
 * ScriptFailure: the first step that fails records its line and message, and every caller above it
 * returns false at once. Token texts are views into the script text, so that text must outlive the
 * tokens.
 */
#include "script/script_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "script/dvd_title_set.h"

namespace encoder {
namespace {

// The first failure met: the line it is on and what went wrong there. A step of the reader that fails sets it
// and returns false, and the steps above it return at once; a function of the language fails with its message
// alone, which the call puts on the call's line.
struct ScriptFailure {
    int line = 0;
    std::string what;
};

// Both overloads return false, so a failing step can write "return Fail(...)". This one records a
// located failure; the one below holds a message only, for function bodies, and Evaluator::Body
// adds the call's line to it.
bool Fail(ScriptFailure& failure, int line, std::string what)
{
    failure = {line, std::move(what)};
    return false;
}

bool Fail(std::string& error, std::string what)
{
    error = std::move(what);
    return false;
}

// Works byte by byte. Names of functions, parameters and variables, and the words last, true and
// false, are all compared through it, so the language ignores case.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A piece of the script in double quotes for a message of one line: cut short (on a character boundary)
// when long, line ends and other control characters (a triple-quoted string may hold them) as spaces.
std::string Quoted(std::string_view text)
{
    constexpr size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    // Example: a 70-byte string whose byte 60 is a UTF-8 continuation byte (10xxxxxx). The cut
    // moves back to that character's lead byte, so no character is split before the "...".
    if (text.size() > kShown) {
        size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        shown = std::string(text.substr(0, cut)) + "...";
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return "\"" + shown + "\"";
}

// ---- Tokens ----

enum class Tok { Ident, Number, String, LParen, RParen, Comma, Assign, Dot, Minus, Plus, Newline, End };

// Texts are views into the script, which outlives its tokens.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    double number = 0;
    // The number field holds the value for every number, and whole only when integer is true, so
    // large integers stay exact.
    int64_t whole = 0;  // the number, when it is an integer
    bool integer = false;
    int line = 1;
};

// The casts keep negative char values away from the <cctype> functions.
bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// Accepts ASCII digits only.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A string from the quote at text[i]: "..." on one line or """...""" across lines; i ends past it and line
// counts the line ends inside.
bool ReadString(std::string_view text, size_t& i, int& line, Token& t, ScriptFailure& failure)
{
    const size_t n = text.size();
    t.kind = Tok::String;
    t.line = line;
    // Example: the source text """say "hi"""" has four quotes at its end. find stops at the first
    // of them, and the loop moves close on by one, so the text is say "hi" with its closing quote
    // kept.
    if (text.substr(i, 3) == "\"\"\"") {
        size_t close = text.find("\"\"\"", i + 3);
        if (close == std::string_view::npos)
            return Fail(failure, line, "unterminated string");
        // A longer run of quotes closes with its last three: the text may end in '"'.
        while (close + 3 < n && text[close + 3] == '"')
            ++close;
        t.text = text.substr(i + 3, close - i - 3);
        // The token keeps the line it starts on (set above), while line moves past the string's
        // line ends, so later tokens carry their true line.
        line += static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
        i = close + 3;
    } else {
        // A plain string stops at a line end, so a missing closing quote fails here instead of
        // taking in the rest of the script. There is no escape, so such a string cannot hold a
        // '"'.
        size_t close = i + 1;
        while (close < n && text[close] != '"' && text[close] != '\r' && text[close] != '\n')
            ++close;
        if (close >= n || text[close] != '"')
            return Fail(failure, line, "unterminated string");
        t.text = text.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    return true;
}

// A number from text[i] (digits with at most one point); i ends past it. A number run into a name or a
// second point, or one out of range, fails.
bool ReadNumber(std::string_view text, size_t& i, int line, Token& t, ScriptFailure& failure)
{
    const size_t n = text.size();
    const size_t start = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    bool integer = true;
    if (i < n && text[i] == '.') {
        integer = false;
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    // The offending character is included in the message. For example, 1.2.3 shows "1.2." and
    // 12abc shows "12a".
    if (i < n && (IsIdentChar(text[i]) || text[i] == '.'))
        return Fail(failure, line, "malformed number " + Quoted(text.substr(start, i + 1 - start)));
    t.kind = Tok::Number;
    t.text = text.substr(start, i - start);
    t.integer = integer;
    t.line = line;
    const char* first = t.text.data();
    const char* last = first + t.text.size();
    // An integer is read into int64_t, so digits beyond INT64_MAX fail as out of range instead of
    // losing precision.
    const bool read = integer ? std::from_chars(first, last, t.whole).ec == std::errc()
                              : std::from_chars(first, last, t.number).ec == std::errc();
    if (!read)
        return Fail(failure, line, "number out of range " + Quoted(t.text));
    if (integer)
        t.number = static_cast<double>(t.whole);
    return true;
}

// The kind of a one-character token; nothing for a character the language has no use for.
std::optional<Tok> Punctuation(char c)
{
    // '-' and '+' only ever serve as prefix signs in the Evaluator. The language has no
    // arithmetic.
    switch (c) {
    case '(':
        return Tok::LParen;
    case ')':
        return Tok::RParen;
    case ',':
        return Tok::Comma;
    case '=':
        return Tok::Assign;
    case '.':
        return Tok::Dot;
    case '-':
        return Tok::Minus;
    case '+':
        return Tok::Plus;
    default:
        return std::nullopt;
    }
}

bool Tokenize(std::string_view text, std::vector<Token>& tokens, ScriptFailure& failure)
{
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // For tokens that are not numbers or strings. It records the current line.
    auto push = [&](Tok kind, std::string_view s = {}) {
        Token t;
        t.kind = kind;
        t.text = s;
        t.line = line;
        tokens.push_back(t);
    };
    while (i < n) {
        const char c = text[i];
        // Example: "\r\r\n" is one line end, and "\n\n" is two. A lone CR also ends a line.
        if (c == '\r' || c == '\n') {
            // One line end: any run of CR followed by at most one LF (the text stream writes CR CR LF).
            while (i < n && text[i] == '\r')
                ++i;
            if (i < n && text[i] == '\n')
                ++i;
            push(Tok::Newline);
            ++line;
        } else if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            // The line end is left in place, so a comment line still yields its Newline token.
            while (i < n && text[i] != '\r' && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            Token t;
            if (!ReadString(text, i, line, t, failure))
                return false;
            tokens.push_back(t);
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            Token t;
            if (!ReadNumber(text, i, line, t, failure))
                return false;
            tokens.push_back(t);
        } else if (IsIdentStart(c)) {
            const size_t start = i;
            while (i < n && IsIdentChar(text[i]))
                ++i;
            push(Tok::Ident, text.substr(start, i - start));
        } else {
            const std::optional<Tok> kind = Punctuation(c);
            if (!kind) {
                // A byte that cannot be printed is shown as '?', so the message stays one readable
                // line.
                const std::string shown = std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?";
                return Fail(failure, line, "unexpected character '" + shown + "'");
            }
            push(*kind, text.substr(i, 1));
            ++i;
        }
    }
    // Peek clamps to the last token, so reading past the end keeps returning this End.
    push(Tok::End);
    return true;
}

// ---- Values and functions ----

using ClipPtr = std::shared_ptr<const Clip>;

// whole holds the exact value of an integer, above 2^53 as well; value is the double used by Float
// parameters.
struct Number {
    double value = 0;
    int64_t whole = 0;  // the exact value of an integer
    bool integer = false;
};

using Value = std::variant<std::monostate, Number, std::string, bool, ClipPtr>;

enum class Type { Clip, Int, Float, String, Bool };

// Completes messages such as "argument "x" must be an integer".
const char* TypeName(Type type)
{
    switch (type) {
    case Type::Clip:
        return "a clip";
    case Type::Int:
        return "an integer";
    case Type::Float:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Bool:
        return "true or false";
    }
    return "";
}

// Each parameter's position in a Function's list is its positional index in Bind and its index in
// Bound.
struct Param {
    const char* name;
    Type type;
    bool required;
};

struct Arg {
    // Set for a name=value argument; empty for a positional one.
    std::optional<std::string> name;
    Value value;
};

class Bound {
public:
    // Values are indexed by parameter position, and an omitted optional parameter is empty. clip
    // and text read a parameter that is present, while number and integer return the fallback when
    // it is absent.
    explicit Bound(std::vector<std::optional<Value>> values) : values_(std::move(values)) {}
    bool has(size_t i) const { return values_[i].has_value(); }
    const ClipPtr& clip(size_t i) const { return std::get<ClipPtr>(*values_[i]); }
    const std::string& text(size_t i) const { return std::get<std::string>(*values_[i]); }
    double number(size_t i, double fallback) const { return has(i) ? std::get<Number>(*values_[i]).value : fallback; }
    int64_t integer(size_t i, int64_t fallback) const
    {
        return has(i) ? std::get<Number>(*values_[i]).whole : fallback;
    }

private:
    std::vector<std::optional<Value>> values_;
};

// A function's body: the value of the call, or false with the reason in error.
struct Function {
    const char* name;
    std::vector<Param> params;
    // Gets arguments whose types Bind has already checked. It may still refuse their values, with
    // a message in error.
    std::function<bool(const Bound&, Value& result, std::string& error)> body;
};

// The clip with one more edit; it shares its source and earlier edits with the clip it was made from.
// picture_depth: how deep the pictures the edit lays over the clip nest.
ClipPtr WithEdit(const ClipPtr& clip, Edit edit, int picture_depth = 0)
{
    // The source pointer is shared, not copied. EditList::With leaves the original clip's list
    // unchanged.
    auto next = std::make_shared<Clip>();
    next->source = clip->source;
    next->edits = clip->edits.With(std::move(edit));
    // The clip keeps the deepest nesting of any picture laid over it so far, so a later Overlay of
    // this clip can add to it.
    next->picture_depth = std::max(clip->picture_depth, picture_depth);
    return next;
}

ClipPtr NewClip(ClipSource::Kind kind, const std::string& path)
{
    auto clip = std::make_shared<Clip>();
    // A fresh clip has no edits and a depth of 0.
    clip->source = std::make_shared<const ClipSource>(ClipSource{kind, path});
    return clip;
}

bool RequireVideoSource(const ClipPtr& clip, const char* function, std::string& error)
{
    // A still picture from ImageSource has no frames to trim and no video to burn subtitles into,
    // so functions that need one refuse it.
    if (clip->source->kind == ClipSource::Kind::Image)
        return Fail(error, std::string(function) + " needs a clip opened with DirectShowSource");
    return true;
}

bool RequireImage(const ClipPtr& clip, const char* what, std::string& error)
{
    if (clip->source->kind != ClipSource::Kind::Image)
        return Fail(error, std::string("Overlay: the ") + what + " must come from ImageSource");
    return true;
}

// Sizes beyond what any encoder takes are refused before they reach the graph.
constexpr int32_t kMostPictureSide = 16384;

bool ToInt32(int64_t value, const char* function, int32_t& out, std::string& error)
{
    // Example: Crop(3000000000, ...) fails here instead of wrapping to a negative int32_t.
    if (value < INT32_MIN || value > INT32_MAX)
        return Fail(error, std::string(function) + ": number out of range");
    out = static_cast<int32_t>(value);
    return true;
}

// What each function of the language does with its bound arguments.

bool DirectShowSourceCall(const Bound& a, Value& result, std::string& error)
{
    if (a.text(0).empty())
        return Fail(error, "DirectShowSource: empty file name");
    // The kind depends on IsDvdTitleSetPath; any other path opens as a media file.
    result = NewClip(IsDvdTitleSetPath(a.text(0)) ? ClipSource::Kind::DvdTitleSet : ClipSource::Kind::Media, a.text(0));
    return true;
}

bool ImageSourceCall(const Bound& a, Value& result, std::string& error)
{
    if (a.text(0).empty())
        return Fail(error, "ImageSource: empty file name");
    result = NewClip(ClipSource::Kind::Image, a.text(0));
    return true;
}

bool VobSubCall(const Bound& a, Value& result, std::string& error)
{
    if (!RequireVideoSource(a.clip(0), "VobSub", error))
        return false;
    if (a.text(1).empty())
        return Fail(error, "VobSub: empty file name");
    result = WithEdit(a.clip(0), SubtitleEdit{a.text(1)});
    return true;
}

bool TweakCall(const Bound& a, Value& result, std::string& error)
{
    TweakEdit t;
    // The fallbacks match TweakEdit's defaults, so an omitted parameter leaves that property
    // unchanged.
    t.hue = a.number(1, 0);
    t.saturation = a.number(2, 1);
    t.brightness = a.number(3, 0);
    t.contrast = a.number(4, 1);
    if (t.hue < -180 || t.hue > 180)
        return Fail(error, "Tweak: hue must lie between -180 and 180");
    if (t.brightness < -255 || t.brightness > 255)
        return Fail(error, "Tweak: bright must lie between -255 and 255");
    if (t.saturation < 0 || t.saturation > 10)
        return Fail(error, "Tweak: sat must lie between 0 and 10");
    if (t.contrast < 0 || t.contrast > 10)
        return Fail(error, "Tweak: cont must lie between 0 and 10");
    result = WithEdit(a.clip(0), t);
    return true;
}

bool TrimCall(const Bound& a, Value& result, std::string& error)
{
    if (!RequireVideoSource(a.clip(0), "Trim", error))
        return false;
    TrimEdit t{a.integer(1, 0), a.integer(2, 0)};
    if (t.first < 0)
        return Fail(error, "Trim: the first frame is negative");
    // Example: Trim(100, -25) gives last = 100 + 24 = 124, so frames 100 to 124 are 25 frames.
    // Trim(100, -1) is the single frame 100, and a last of 0 means to the end whatever first is.
    if (t.last < 0) {  // a negative last frame is a frame count
        // Negated integers lie within -INT64_MAX..INT64_MAX, so -t.last cannot overflow. This
        // check keeps first + count within int64_t.
        if (-t.last - 1 > INT64_MAX - t.first)
            return Fail(error, "Trim: the last frame is out of range");
        t.last = t.first + (-t.last - 1);
    } else if (t.last != 0 && t.last < t.first)
        return Fail(error, "Trim: the last frame comes before the first");
    result = WithEdit(a.clip(0), t);
    return true;
}

bool OverlayCall(const Bound& a, Value& result, std::string& error)
{
    OverlayEdit o;
    o.picture = a.clip(1);
    if (!RequireImage(o.picture, "picture", error) || !ToInt32(a.integer(2, 0), "Overlay", o.x, error) ||
        !ToInt32(a.integer(3, 0), "Overlay", o.y, error))
        return false;
    if (a.has(4)) {
        o.mask = a.clip(4);
        if (!RequireImage(o.mask, "mask", error))
            return false;
    }
    // An opacity outside 0..1 is clamped, not refused.
    o.opacity = std::clamp(a.number(5, 1), 0.0, 1.0);
    // "blend" is the only mode, matched without regard to case.
    if (a.has(6) && Lower(a.text(6)) != "blend")
        return Fail(error, "Overlay: mode " + Quoted(a.text(6)) + " is not supported");
    // Example: a plain image has depth 0, so laying it over gives 1. An image that itself has a
    // depth-1 overlay gives 2. The mask counts as much as the picture.
    const int depth = 1 + std::max(o.picture->picture_depth, o.mask ? o.mask->picture_depth : 0);
    if (depth > kMaxNesting)
        return Fail(error,
                    "Overlay: pictures laid over pictures nest more than " + std::to_string(kMaxNesting) + " deep");
    result = WithEdit(a.clip(0), std::move(o), depth);
    return true;
}

bool CropCall(const Bound& a, Value& result, std::string& error)
{
    CropEdit c;
    if (!ToInt32(a.integer(1, 0), "Crop", c.left, error) || !ToInt32(a.integer(2, 0), "Crop", c.top, error) ||
        !ToInt32(a.integer(3, 0), "Crop", c.width, error) || !ToInt32(a.integer(4, 0), "Crop", c.height, error))
        return false;
    // Width and height may be 0 or negative (counted from the right or bottom edge). Bounds
    // against the frame are checked only when the graph is built, once the frame size is known.
    if (c.left < 0 || c.top < 0)
        return Fail(error, "Crop: negative left or top");
    result = WithEdit(a.clip(0), c);
    return true;
}

bool BicubicResizeCall(const Bound& a, Value& result, std::string& error)
{
    ResizeEdit r;
    if (!ToInt32(a.integer(1, 0), "BicubicResize", r.width, error) ||
        !ToInt32(a.integer(2, 0), "BicubicResize", r.height, error))
        return false;
    if (r.width <= 0 || r.height <= 0 || r.width > kMostPictureSide || r.height > kMostPictureSide)
        return Fail(error, "BicubicResize: the size must lie between 1 and " + std::to_string(kMostPictureSide));
    result = WithEdit(a.clip(0), r);
    return true;
}

bool AddBordersCall(const Bound& a, Value& result, std::string& error)
{
    BordersEdit b;
    if (!ToInt32(a.integer(1, 0), "AddBorders", b.left, error) ||
        !ToInt32(a.integer(2, 0), "AddBorders", b.top, error) ||
        !ToInt32(a.integer(3, 0), "AddBorders", b.right, error) ||
        !ToInt32(a.integer(4, 0), "AddBorders", b.bottom, error))
        return false;
    // A border of 0 is allowed and adds nothing on that side.
    for (const int32_t side : {b.left, b.top, b.right, b.bottom})
        if (side < 0 || side > kMostPictureSide)
            return Fail(error, "AddBorders: a border must lie between 0 and " + std::to_string(kMostPictureSide));
    result = WithEdit(a.clip(0), b);
    return true;
}

const std::vector<Function>& Functions()
{
    // Built once, on first use. The order of params sets positional binding, and a first parameter
    // of type Clip lets a call act on last.
    static const std::vector<Function> functions = {
        {"DirectShowSource", {{"filename", Type::String, true}}, DirectShowSourceCall},
        {"ImageSource", {{"file", Type::String, true}}, ImageSourceCall},
        {"LoadPlugin",
         {{"path", Type::String, true}},
         // Subtitles are burnt in by the encoder itself; nothing to load.
         [](const Bound&, Value& result, std::string&) {
             result = std::monostate{};
             return true;
         }},
        {"VobSub", {{"clip", Type::Clip, true}, {"file", Type::String, true}}, VobSubCall},
        {"Tweak",
         {{"clip", Type::Clip, true},
          {"hue", Type::Float, false},
          {"sat", Type::Float, false},
          {"bright", Type::Float, false},
          {"cont", Type::Float, false}},
         TweakCall},
        {"Trim",
         {{"clip", Type::Clip, true}, {"first_frame", Type::Int, true}, {"last_frame", Type::Int, true}},
         TrimCall},
        {"Overlay",
         {{"clip", Type::Clip, true},
          {"overlay", Type::Clip, true},
          {"x", Type::Int, false},
          {"y", Type::Int, false},
          {"mask", Type::Clip, false},
          {"opacity", Type::Float, false},
          {"mode", Type::String, false}},
         OverlayCall},
        {"Crop",
         {{"clip", Type::Clip, true},
          {"left", Type::Int, true},
          {"top", Type::Int, true},
          {"width", Type::Int, true},
          {"height", Type::Int, true}},
         CropCall},
        {"BicubicResize",
         {{"clip", Type::Clip, true}, {"target_width", Type::Int, true}, {"target_height", Type::Int, true}},
         BicubicResizeCall},
        {"AddBorders",
         {{"clip", Type::Clip, true},
          {"left", Type::Int, true},
          {"top", Type::Int, true},
          {"right", Type::Int, true},
          {"bottom", Type::Int, true}},
         AddBordersCall},
    };
    return functions;
}

const Function* FindFunction(std::string_view name)
{
    // Linear and case-insensitive, over a table of ten functions.
    const std::string key = Lower(name);
    for (const Function& f : Functions())
        if (Lower(f.name) == key)
            return &f;
    return nullptr;
}

bool HasType(const Value& value, Type type)
{
    switch (type) {
    case Type::Clip:
        return std::holds_alternative<ClipPtr>(value);
    case Type::Int:
        // Int takes only a number written without a point (sign allowed). Float takes any number.
        return std::holds_alternative<Number>(value) && std::get<Number>(value).integer;
    case Type::Float:
        return std::holds_alternative<Number>(value);
    case Type::String:
        return std::holds_alternative<std::string>(value);
    case Type::Bool:
        return std::holds_alternative<bool>(value);
    }
    return false;
}

// ---- Parser and evaluator (one pass) ----

class Evaluator {
public:
    // failure refers to the caller's record, so a failure found here reaches ParseScript after the
    // Evaluator is gone.
    Evaluator(std::vector<Token> tokens, ScriptFailure& failure) : tokens_(std::move(tokens)), failure_(failure) {}

    // The last clip, which may be none; false at the first failure.
    bool Run(ClipPtr& result)
    {
        // Each statement must end at a line end or at the end of the script. For example, "a = 1
        // b" fails at "b".
        while (Peek().kind != Tok::End) {
            if (!Statement())
                return false;
            if (Peek().kind == Tok::Newline)
                Next();
            else if (Peek().kind != Tok::End)
                return Fail(Peek().line, "unexpected " + Quoted(Peek().text) + " after the statement");
        }
        // result is null when no statement gave a clip; ParseScript reports that case.
        result = last_;
        return true;
    }

private:
    // Peek and Next clamp to the final End token, so a lookahead past the end never indexes out of
    // range.
    const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& Next() { return tokens_[std::min(pos_++, tokens_.size() - 1)]; }
    bool Fail(int line, std::string what) { return encoder::Fail(failure_, line, std::move(what)); }
    bool Expect(Tok kind, const char* what)
    {
        if (Peek().kind != kind)
            return Fail(Peek().line, std::string("expected ") + what);
        Next();
        return true;
    }

    bool Statement()
    {
        // Blank and comment-only lines are empty statements.
        if (Peek().kind == Tok::Newline || Peek().kind == Tok::End)
            return true;
        if (Peek().kind == Tok::Ident && Peek(1).kind == Tok::Assign) {
            const Token& name = Next();
            Next();
            const std::string key = Lower(name.text);
            // Primary looks up last, true and false before variables, and variables before
            // functions. A variable with one of those names would either be unreachable or hide a
            // function, so these names are refused.
            if (key == "last" || key == "true" || key == "false" || FindFunction(key))
                return Fail(name.line, "cannot assign to " + Quoted(name.text));
            Value value;
            if (!Expression(value))
                return false;
            // Variables are stored under their lowercased name. An assignment never changes last,
            // even when the value is a clip.
            variables_[key] = std::move(value);
            return true;
        }
        Value value;
        if (!Expression(value))
            return false;
        // Only an expression statement that gives a clip becomes the new last.
        if (auto* clip = std::get_if<ClipPtr>(&value))
            last_ = *clip;
        return true;
    }

    // Every nested parenthesis, sign and argument passes through here, so the depth is counted here.
    bool Expression(Value& value)
    {
        // depth_ is not restored on failure, since evaluation stops at the first failure.
        if (++depth_ > kMaxNesting)
            return Fail(Peek().line, "expressions nest more than " + std::to_string(kMaxNesting) + " deep");
        if (!SignedExpression(value))
            return false;
        --depth_;
        return true;
    }

    bool SignedExpression(Value& value)
    {
        // The sign applies to the whole following expression, method chain included. For example,
        // "- -3" gives 3, and a sign before a string or clip fails.
        if (Peek().kind == Tok::Minus || Peek().kind == Tok::Plus) {
            const Token& sign = Next();
            if (!Expression(value))
                return false;
            auto* number = std::get_if<Number>(&value);
            if (!number)
                return Fail(sign.line, "a sign needs a number after it");
            if (sign.kind == Tok::Minus) {
                // Integers come from the digits of one token, so they lie within -INT64_MAX..INT64_MAX.
                number->value = -number->value;
                number->whole = -number->whole;
            }
            return true;
        }
        if (!Primary(value))
            return false;
        // Method chain: in "c.Tweak(sat=2).Crop(0,0,-8,0)" each value becomes the first positional
        // argument of the next call. Without parentheses, "c.Tweak" calls Tweak with c alone.
        while (Peek().kind == Tok::Dot) {
            Next();
            if (Peek().kind != Tok::Ident)
                return Fail(Peek().line, "expected a function name after \".\"");
            const Token& name = Next();
            std::vector<Arg> args;
            args.push_back({std::nullopt, value});
            if (Peek().kind == Tok::LParen && !Arguments(args))
                return false;
            // implicit_last is false because the receiver already stands in the clip's place.
            if (!Call(name, std::move(args), false, value))
                return false;
        }
        return true;
    }

    bool Primary(Value& value)
    {
        const Token& token = Next();
        switch (token.kind) {
        case Tok::Number:
            value = Number{token.number, token.whole, token.integer};
            return true;
        case Tok::String:
            value = std::string(token.text);
            return true;
        case Tok::LParen:
            // Parentheses only group an expression; the depth is counted in Expression.
            return Expression(value) && Expect(Tok::RParen, "\")\"");
        case Tok::Ident: {
            if (Peek().kind == Tok::LParen) {
                std::vector<Arg> args;
                return Arguments(args) && Call(token, std::move(args), true, value);
            }
            const std::string key = Lower(token.text);
            if (key == "true" || key == "false") {
                value = key == "true";
                return true;
            }
            if (key == "last") {
                if (!last_)
                    return Fail(token.line, "\"last\" has no clip yet");
                value = last_;
                return true;
            }
            if (auto it = variables_.find(key); it != variables_.end()) {
                value = it->second;
                return true;
            }
            // A function name without parentheses is a call with no arguments. For example,
            // "Tweak" alone works on last.
            if (FindFunction(key))
                return Call(token, {}, true, value);
            return Fail(token.line, "unknown name " + Quoted(token.text));
        }
        case Tok::Newline:
        case Tok::End:
            // Reached when a line ends where a value was expected, as in "a =".
            return Fail(token.line, "the statement ends too early");
        default:
            return Fail(token.line, "unexpected " + Quoted(token.text));
        }
    }

    bool Arguments(std::vector<Arg>& args)
    {
        if (!Expect(Tok::LParen, "\"(\""))
            return false;
        if (Peek().kind == Tok::RParen) {
            Next();
            return true;
        }
        for (;;) {
            Arg arg;
            // A name followed by '=' marks a named argument. Named and positional arguments may be
            // mixed, and Bind sorts them out.
            if (Peek().kind == Tok::Ident && Peek(1).kind == Tok::Assign) {
                arg.name = std::string(Next().text);
                Next();
            }
            if (!Expression(arg.value))
                return false;
            args.push_back(std::move(arg));
            if (Peek().kind == Tok::Comma) {
                Next();
                continue;
            }
            return Expect(Tok::RParen, "\",\" or \")\"");
        }
    }

    bool Call(const Token& name, std::vector<Arg> args, bool implicit_last, Value& result)
    {
        const Function* function = FindFunction(name.text);
        if (!function)
            return Fail(name.line, "unknown function " + Quoted(name.text));
        const std::string fname = function->name;
        const bool first_is_clip = !function->params.empty() && function->params[0].type == Type::Clip;

        // A function whose first parameter is a clip works on "last" unless the arguments fit without it:
        // Overlay(img, x=4) lays img over last, Tweak(img, sat=2) works on img.
        std::string error;
        // Example: Overlay(img, x=4) binds with last as clip and img as overlay, so img is laid
        // over last. Tweak(img, sat=2) with last fails binding (img would be hue), so the direct
        // binding below makes img the clip. Once a binding succeeds, a failure in the body is not
        // retried the other way.
        if (first_is_clip && implicit_last && last_) {
            std::vector<Arg> with_last = args;
            with_last.insert(with_last.begin(), Arg{std::nullopt, last_});
            if (auto values = Bind(*function, std::move(with_last), error))
                return Body(*function, std::move(*values), name.line, result);
        }
        std::string direct_error;
        if (auto values = Bind(*function, std::move(args), direct_error))
            return Body(*function, std::move(*values), name.line, result);
        // When both bindings fail, the error with last comes first. Example: "Tweak(sat=2)" with
        // no clip yet is reported as "Tweak: needs a clip and there is none yet".
        if (error.empty())
            error = first_is_clip && !last_ && direct_error == "missing argument \"clip\""
                        ? "needs a clip and there is none yet"
                        : direct_error;
        return Fail(name.line, fname + ": " + error);
    }

    bool Body(const Function& function, std::vector<std::optional<Value>> values, int line, Value& result)
    {
        std::string error;
        // A body's message gets the call's line here, and ScriptFailure gets it from Fail.
        return function.body(Bound(std::move(values)), result, error) || Fail(line, std::move(error));
    }

    static std::optional<std::vector<std::optional<Value>>> Bind(const Function& function, std::vector<Arg> args,
                                                                 std::string& error)
    {
        const std::vector<Param>& params = function.params;
        std::vector<std::optional<Value>> values(params.size());
        // positional advances only for unnamed arguments. Example: Crop(10, top=5, 20) puts 10 in
        // left and 5 in top, then 20 goes to index 1 again and fails as "given twice".
        size_t positional = 0;
        for (Arg& arg : args) {
            size_t index = 0;
            if (arg.name) {
                const std::string key = Lower(*arg.name);
                // Parameter names match without regard to case, so SAT=2 binds sat.
                while (index < params.size() && Lower(params[index].name) != key)
                    ++index;
                if (index == params.size()) {
                    error = "no argument is called \"" + *arg.name + "\"";
                    return std::nullopt;
                }
            } else {
                index = positional++;
                if (index >= params.size()) {
                    error = "too many arguments";
                    return std::nullopt;
                }
            }
            if (values[index]) {
                error = "argument \"" + std::string(params[index].name) + "\" given twice";
                return std::nullopt;
            }
            if (!HasType(arg.value, params[index].type)) {
                error = "argument \"" + std::string(params[index].name) + "\" must be " + TypeName(params[index].type);
                return std::nullopt;
            }
            values[index] = std::move(arg.value);
        }
        // An optional parameter left empty reads as its fallback in the body through Bound.
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].required && !values[i]) {
                error = "missing argument \"" + std::string(params[i].name) + "\"";
                return std::nullopt;
            }
        return values;
    }

    std::vector<Token> tokens_;
    ScriptFailure& failure_;
    size_t pos_ = 0;
    std::map<std::string, Value> variables_;
    // The clip that "last" names and that Call passes implicitly. It is null until a statement
    // first gives a clip.
    ClipPtr last_;
    // How deep Expression calls are nested at this point, checked against kMaxNesting.
    int depth_ = 0;
};

std::string TooLong(const std::string& what)
{
    return what + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
}

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::string& message)
{
    // The script ends at its first NUL byte. Anything after it is ignored.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (text.size() > kMaxScriptBytes) {
        message = TooLong("the script");
        return false;
    }
    ScriptFailure failure;
    std::vector<Token> tokens;
    ClipPtr result;
    // The Evaluator is a temporary, and its tokens view text, which stays alive for the whole
    // call.
    bool read = Tokenize(text, tokens, failure) && Evaluator(std::move(tokens), failure).Run(result);
    if (read && !result)
        read = Fail(failure, 1, "the script returns no clip");
    else if (read && result->source->kind == ClipSource::Kind::Image)
        read = Fail(failure, 1, "the script must open its source with DirectShowSource");
    if (!read) {
        message = "line " + std::to_string(failure.line) + ": " + failure.what;
        return false;
    }
    // script is changed only on success, so a caller's earlier result survives a failed parse.
    script.result = std::move(result);
    return true;
}

bool ReadScriptFile(const std::string& path, Script& script, std::string& message)
{
    std::error_code ec;
    std::ifstream in;
    // Only a regular file is opened. A directory or a missing path leaves in closed, and the read
    // error below follows, with ec absorbing the filesystem error.
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    // One byte more than a script may have tells a file that is too long without reading all of it.
    std::string text(kMaxScriptBytes + 1, '\0');
    if (in) {
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // gcount gives the bytes actually read. A file shorter than the buffer reaches
        // end-of-file, which sets failbit but not badbit, so it is read successfully.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.is_open() || in.bad()) {
        message = "cannot read the script \"" + path + "\"";
        return false;
    }
    // Exactly kMaxScriptBytes + 1 bytes read means the file is too long, without reading the rest
    // of it.
    if (text.size() > kMaxScriptBytes) {
        message = TooLong("the script \"" + path + "\"");
        return false;
    }
    if (!ParseScript(text, script, message)) {
        // The result reads as: script "path", line N: what went wrong.
        message = "script \"" + path + "\", " + message;
        return false;
    }
    return true;
}

}  // namespace encoder
