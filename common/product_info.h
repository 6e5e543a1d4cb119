#pragma once
// The product's name, version, legal line, home page and help file.

inline constexpr const char* kProductName = "Quorvan Video Converter Standard";
inline constexpr const char* kProductVersionText = "Version 1.0.0 (Build 2612)";
inline constexpr const char* kLegalNotice = "Copyright (C) 2026 Quorvan Software. All rights reserved.";
inline constexpr const char* kHomePageUrl = "https://www.quorvan.com/video-converter/";
inline constexpr const char* kHelpFileName = "Quorvan Video Converter Standard Help.chm";
