// A bundle archive: named byte blobs in one file of the user's data folder, used as a cache of
// data made at run time (the terrain's height cells). The file holds a header (magic, format
// version, the stamp of what its contents were made from) and then records appended one after
// the other, each with its name, size and CRC-32.
//
// A file that is not an archive, has another format version or another stamp is logged and
// started again empty; a record that is cut short or fails its check ends the readable part, the
// file is cut back to the last good record (logged) and the missing entries are made again by
// their callers. Several processes may share one file: every change happens under an exclusive
// lock on it, and a miss looks again at what the others appended before making the entry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

class BundleArchive {
public:
    BundleArchive() = default;
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Opens (or creates) the archive at `path` for contents made from `stamp`. False (logged) when
    // the file cannot be opened or created; the archive then holds nothing and keeps nothing.
    bool Open(const std::string& path, const std::string& stamp);
    // Opens an existing archive of any stamp to read its entries; never writes, cuts or starts it
    // again. False (logged) when the file is missing or not an archive of this format version.
    bool OpenForReading(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& stamp() const { return stamp_; }

    // The entry's bytes; nullopt when the archive has none (or its bytes no longer pass their check).
    std::optional<Bytes> Read(const std::string& name);
    // The entry, made by `make` and appended when no process has stored it yet. A `make` that gives
    // nullopt stores nothing. Works (without storing) on an archive that is not open.
    std::optional<Bytes> ReadOrMake(const std::string& name, const std::function<std::optional<Bytes>()>& make);
    // Appends an entry (a later entry of the same name wins). False when nothing could be written.
    bool Write(const std::string& name, const Bytes& bytes);

    std::vector<std::string> Names() const;
    const std::string& path() const { return path_; }

    static constexpr std::uint32_t FormatVersion = 1;

private:
    struct Entry {
        std::uint64_t offset = 0;  // of the bytes
        std::uint32_t size = 0;
        std::uint32_t crc = 0;
    };
    // Reads the records from `scanned_` to the end of the file; cuts off a broken tail when `locked`.
    void ScanTail(bool locked);
    bool ResetLocked();
    bool AppendLocked(const std::string& name, const Bytes& bytes);

    int fd_ = -1;
    std::string path_, stamp_;
    std::uint64_t scanned_ = 0;  // end of the last good record read
    std::map<std::string, Entry> index_;
};

}  // namespace engine
