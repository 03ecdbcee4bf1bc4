/*
 * Stores named blobs in one append-only file and keeps an in-memory index of where each one lies.
 * Opening checks the header and then scans the records, filling the index and moving the scanned
 * mark past each good one. Changes follow one order: take the file lock, scan what other processes
 * appended, then append at the end. Reads go through the index and check the bytes again, so a
 * miss or a failed check leads ReadOrMake to build the entry anew.
 */
#include "engine/base/bundle_archive.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'B', 'N', 'D', 'L', '\0'};
// These limits hold on both sides: AppendLocked refuses larger entries, and ScanTail treats larger
// lengths as a broken record before it allocates anything for them.
constexpr std::uint32_t kMaxName = 4096;
constexpr std::uint32_t kMaxEntry = 256u << 20;

// Holds the exclusive lock for a scope. The lock belongs to the open file description, so a second
// Lock on the same descriptor does not wait, and its end releases the first one too.
struct Lock {
    int fd;
    explicit Lock(int f) : fd(f) {
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~Lock() { flock(fd, LOCK_UN); }
};

// Reads exactly `size` bytes or fails. pread may return fewer than asked, so the loop goes on from
// where it stopped; 0 means the end of the file came too early. The descriptor's own file position
// is not used.
bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t at) {
    auto* p = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        const ssize_t n = pread(fd, p, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        at += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAt(int fd, const void* data, std::size_t size, std::uint64_t at) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, p, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        at += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t FileSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Lowest byte first whatever the machine's byte order, so the file reads the same everywhere;
// GetU32 is the inverse.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The check of a record covers its name and its bytes.
std::uint32_t RecordCrc(const std::string& name, const std::uint8_t* data, std::size_t size) {
    Bytes all(name.begin(), name.end());
    all.insert(all.end(), data, data + size);
    return Crc32(all.data(), all.size());
}

// Layout: 8 bytes of magic, 4 of format version, 4 of stamp length, then the stamp. A stamp of 4
// characters makes a header of 20 bytes, and the first record starts at offset 20.
Bytes Header(const std::string& stamp) {
    Bytes h(kMagic, kMagic + 8);
    PutU32(h, BundleArchive::FormatVersion);
    PutU32(h, static_cast<std::uint32_t>(stamp.size()));
    h.insert(h.end(), stamp.begin(), stamp.end());
    return h;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // The table is built once, on the first call. Each entry is the effect of one byte on the
    // remainder, so the loop below takes a byte per step instead of a bit.
    static const auto table = [] {
        std::uint32_t t[256];
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return std::to_array(t);
    }();
    // Starting from all ones and inverting at the end is the standard CRC-32: the text 123456789
    // gives 0xCBF43926.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

BundleArchive::~BundleArchive() { Close(); }

void BundleArchive::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    index_.clear();
    scanned_ = 0;
}

bool BundleArchive::Open(const std::string& path, const std::string& stamp) {
    Close();
    path_ = path;
    stamp_ = stamp;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        LOG_WARN("bundle archive " << path << ": cannot open (" << std::strerror(errno) << "); nothing is kept");
        return false;
    }
    // Taken before the size is read, so two processes that create the file together cannot both
    // see it empty and write over each other.
    Lock lock(fd_);
    const Bytes want = Header(stamp);
    Bytes have(want.size());
    const std::uint64_t size = FileSize(fd_);
    if (size == 0) {
        if (!ResetLocked()) return false;
    } else if (size < want.size() || !ReadAt(fd_, have.data(), have.size(), 0) || have != want) {
        const bool archive = size >= 8 && std::memcmp(have.data(), kMagic, 8) == 0;
        LOG_WARN("bundle archive " << path << ": "
                                   << (archive ? "made by another version or from other data"
                                               : "not a bundle archive")
                                   << "; started again");
        if (!ResetLocked()) return false;
    } else {
        scanned_ = want.size();
        ScanTail(true);
    }
    return true;
}

bool BundleArchive::OpenForReading(const std::string& path) {
    Close();
    path_ = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LOG_WARN("bundle archive " << path << ": cannot open (" << std::strerror(errno) << ")");
        return false;
    }
    std::uint8_t head[16];
    const std::uint64_t size = FileSize(fd);
    bool ok = size >= 16 && ReadAt(fd, head, 16, 0) && std::memcmp(head, kMagic, 8) == 0 &&
              GetU32(head + 8) == FormatVersion;
    const std::uint32_t stampLen = ok ? GetU32(head + 12) : 0;
    // The length comes from the file, so it is bounded before the string is sized by it. The sum
    // is done in 64 bits and cannot wrap.
    ok = ok && stampLen <= 4096 && 16 + std::uint64_t(stampLen) <= size;
    std::string stamp(ok ? stampLen : 0, '\0');
    ok = ok && ReadAt(fd, stamp.data(), stampLen, 16);
    if (!ok) {
        LOG_WARN("bundle archive " << path << ": not a bundle archive of version " << FormatVersion);
        ::close(fd);
        return false;
    }
    // The descriptor becomes the archive's only after the header has passed, so a failed open
    // leaves the archive closed.
    fd_ = fd;
    stamp_ = stamp;
    scanned_ = 16 + stampLen;
    ScanTail(false);
    return true;
}

// The caller must hold the lock. On failure the file is closed, and later calls then take the path
// of an archive that is not open.
bool BundleArchive::ResetLocked() {
    index_.clear();
    const Bytes h = Header(stamp_);
    if (ftruncate(fd_, 0) != 0 || !WriteAt(fd_, h.data(), h.size(), 0)) {
        LOG_WARN("bundle archive " << path_ << ": cannot write (" << std::strerror(errno) << "); nothing is kept");
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    scanned_ = h.size();
    return true;
}

void BundleArchive::ScanTail(bool locked) {
    const std::uint64_t size = FileSize(fd_);
    // Offsets in the index point into the old contents once the file has shrunk, so they are
    // dropped and the scan begins again after the header.
    if (size < scanned_) {  // started again by another process
        index_.clear();
        scanned_ = Header(stamp_).size();
    }
    std::uint64_t at = scanned_;
    while (at < size) {
        std::uint8_t head[4];
        bool ok = at + 4 <= size && ReadAt(fd_, head, 4, at);
        const std::uint32_t nameLen = ok ? GetU32(head) : 0;
        // `ok` guards each step, so a length that could not be read counts as 0 and is not used.
        ok = ok && nameLen > 0 && nameLen <= kMaxName && at + 4 + nameLen + 8 <= size;
        std::string name(ok ? nameLen : 0, '\0');
        std::uint8_t sizes[8];
        ok = ok && ReadAt(fd_, name.data(), nameLen, at + 4) && ReadAt(fd_, sizes, 8, at + 4 + nameLen);
        const std::uint32_t bytes = ok ? GetU32(sizes) : 0, crc = ok ? GetU32(sizes + 4) : 0;
        // A record at 20 with a 4-letter name has its bytes at 20 + 4 + 4 + 8 = 36; with 100 of
        // them the next record starts at 136.
        const std::uint64_t data = at + 4 + nameLen + 8;
        ok = ok && bytes <= kMaxEntry && data + bytes <= size;
        if (ok) {
            Bytes b(bytes);
            ok = ReadAt(fd_, b.data(), bytes, data) && RecordCrc(name, b.data(), b.size()) == crc;
        }
        if (!ok) {
            // Without the lock the bad tail may be a record that another process is still writing,
            // so it is left in place and the scan just stops there.
            if (locked) {
                LOG_WARN("bundle archive " << path_ << ": broken record at byte " << at << "; cut back there, "
                                           << (size - at) << " bytes dropped");
                if (ftruncate(fd_, static_cast<off_t>(at)) != 0)
                    LOG_WARN("bundle archive " << path_ << ": cannot cut (" << std::strerror(errno) << ")");
            }
            break;
        }
        // A later record replaces an earlier one of the same name; the old bytes stay in the file.
        index_[name] = Entry{data, bytes, crc};
        at = data + bytes;
        scanned_ = at;
    }
}

std::optional<Bytes> BundleArchive::Read(const std::string& name) {
    if (fd_ < 0) return std::nullopt;
    const auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    Bytes b(it->second.size);
    if (!ReadAt(fd_, b.data(), b.size(), it->second.offset) || RecordCrc(name, b.data(), b.size()) != it->second.crc) {
        LOG_WARN("bundle archive " << path_ << ": entry " << name << " no longer passes its check; made again");
        index_.erase(it);
        return std::nullopt;
    }
    return b;
}

std::optional<Bytes> BundleArchive::ReadOrMake(const std::string& name,
                                               const std::function<std::optional<Bytes>()>& make) {
    if (auto b = Read(name)) return b;
    if (fd_ < 0) return make();
    // `make` runs with the lock held, so other processes wanting the entry wait for it instead of
    // repeating the work. It must not write to this same archive, as the inner lock would release
    // this one.
    Lock lock(fd_);
    ScanTail(true);  // another process may have made it meanwhile
    if (auto b = Read(name)) return b;
    std::optional<Bytes> made = make();
    if (made) AppendLocked(name, *made);
    return made;
}

bool BundleArchive::Write(const std::string& name, const Bytes& bytes) {
    if (fd_ < 0) return false;
    Lock lock(fd_);
    // Brings the index up to date and cuts a broken tail first. A record appended behind a broken
    // one would be out of reach, since scans stop at the first bad record.
    ScanTail(true);
    return AppendLocked(name, bytes);
}

bool BundleArchive::AppendLocked(const std::string& name, const Bytes& bytes) {
    if (name.empty() || name.size() > kMaxName || bytes.size() > kMaxEntry) {
        LOG_WARN("bundle archive " << path_ << ": entry '" << name << "' not stored (name or size out of range)");
        return false;
    }
    Bytes rec;
    rec.reserve(12 + name.size() + bytes.size());
    PutU32(rec, static_cast<std::uint32_t>(name.size()));
    rec.insert(rec.end(), name.begin(), name.end());
    PutU32(rec, static_cast<std::uint32_t>(bytes.size()));
    PutU32(rec, RecordCrc(name, bytes.data(), bytes.size()));
    rec.insert(rec.end(), bytes.begin(), bytes.end());
    const std::uint64_t at = FileSize(fd_);
    if (!WriteAt(fd_, rec.data(), rec.size(), at)) {
        LOG_WARN("bundle archive " << path_ << ": cannot append " << name << " (" << std::strerror(errno) << ")");
        // Takes back a partly written record, so the file ends at the last whole one.
        if (ftruncate(fd_, static_cast<off_t>(at)) != 0) {}
        return false;
    }
    index_[name] = Entry{at + 12 + name.size(), static_cast<std::uint32_t>(bytes.size()),
                         RecordCrc(name, bytes.data(), bytes.size())};
    // Moves past the new record so the next scan does not read it again. This relies on the caller
    // having scanned to the end of the file under the same lock.
    scanned_ = at + rec.size();
    return true;
}

std::vector<std::string> BundleArchive::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : index_) out.push_back(name);
    return out;
}

}  // namespace engine
