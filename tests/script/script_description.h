/*
 * Builds a text form of a parsed clip. It gives the source kind with its path, then each edit in
 * turn, separated by spaces. Tweak values and overlay opacity go through FormatNumber, while
 * frame, crop and position integers go through std::to_string. An overlay calls Describe on its
 * picture and on its mask if there is one, so a picture's own edits appear inside the parentheses,
 * as in "Overlay(Image(/w.png) Crop(0,0,8,8),1,2,1)".
 */
#pragma once
// A readable one-line description of a parsed clip, for comparing scripts in tables.

#include <string>

#include "script/filter_text.h"
#include "script/script_model.h"

inline std::string Describe(const encoder::Clip& clip)
{
    using namespace encoder;
    std::string text;
    switch (clip.source->kind) {
    case ClipSource::Kind::Media:
        text = "Media(" + clip.source->path + ")";
        break;
    case ClipSource::Kind::DvdTitleSet:
        text = "Dvd(" + clip.source->path + ")";
        break;
    case ClipSource::Kind::Image:
        text = "Image(" + clip.source->path + ")";
        break;
    }
    // Edits come out in the order InOrder yields them. The parser tests expect that to be
    // statement order, as in "Tweak(0,1,10,1) Trim(29,299)".
    for (const Edit& edit : clip.edits.InOrder()) {
        text += " ";
        if (const auto* t = std::get_if<TweakEdit>(&edit))
            text += "Tweak(" + FormatNumber(t->hue) + "," + FormatNumber(t->saturation) + "," +
                    FormatNumber(t->brightness) + "," + FormatNumber(t->contrast) + ")";
        else if (const auto* trim = std::get_if<TrimEdit>(&edit))
            text += "Trim(" + std::to_string(trim->first) + "," + std::to_string(trim->last) + ")";
        else if (const auto* c = std::get_if<CropEdit>(&edit))
            text += "Crop(" + std::to_string(c->left) + "," + std::to_string(c->top) + "," + std::to_string(c->width) +
                    "," + std::to_string(c->height) + ")";
        else if (const auto* o = std::get_if<OverlayEdit>(&edit))
            text += "Overlay(" + Describe(*o->picture) + (o->mask ? ",mask=" + Describe(*o->mask) : "") + "," +
                    std::to_string(o->x) + "," + std::to_string(o->y) + "," + FormatNumber(o->opacity) + ")";
        else if (const auto* s = std::get_if<SubtitleEdit>(&edit))
            text += "VobSub(" + s->sub_path + ")";
    }
    return text;
}
