// Names of the temporary files the program writes beside a file before it
// renames them over it, and the clean-up of those a killed writer left behind.
//
// A temporary file is named "." + name + ".tmp-" + writer pid + "-" + counter,
// optionally followed by an extension (an image encoder picks its format by
// the extension): ".2024_03_07.Json.tmp-4711-0", ".frame.tmp-4711-3.png".
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The temporary name for `target` written by this process; `extension`
// (with its dot, or empty) ends the name.
std::filesystem::path TempFileBeside(const std::filesystem::path& target, std::string_view name,
                                     std::string_view extension = {});

// The writer's pid when `file_name` is a temporary name of ours, else none.
std::optional<pid_t> TempFileWriter(std::string_view file_name);

// Removes from `folder` every temporary file of ours whose writer process no
// longer exists; files of live writers (this process included) stay. Returns
// how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace corvane
