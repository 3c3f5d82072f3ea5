#pragma once
#include <memory>
#include <string>
#include <thread>

namespace engine {

// Told about one update, always on the main thread.
class PackageUpdaterDelegate {
public:
    virtual ~PackageUpdaterDelegate() = default;
    virtual void onError(int errorCode) = 0;
    virtual void onProgress(int percent) = 0;
    virtual void onSuccess() = 0;
};

// Installs a zip resource package into a storage folder when the content of
// a version file differs from the one recorded at the last install of that
// package. The download and the unpacking run on a thread of their own; the
// delegate hears about them through MainThreadQueue.
//
// The package is unpacked into "<storage>.unpack" beside the storage folder;
// the files already installed that the package does not replace are linked
// in as well, and the folder then takes the storage folder's place by
// rename. A failed or cancelled update leaves the installed files as they
// were. The recorded versions live inside the storage folder, so they go
// away with it.
class PackageUpdater {
public:
    enum ErrorCode {
        kCreateFile = 0,    // a file or folder could not be created or written
        kNetwork = 1,       // a transfer failed or timed out, or the URL is not http(s)
        kNoNewVersion = 2,  // the version file holds what the last install recorded
        kUncompress = 3,    // the package is not a zip, or an entry was refused
    };

    PackageUpdater(std::string packageUrl, std::string versionFileUrl, std::string storagePath);
    static std::unique_ptr<PackageUpdater> create(std::string packageUrl, std::string versionFileUrl,
                                                  std::string storagePath);
    // Cancels a running update and waits for its thread; no callback comes
    // after this, even one already queued. Destroy on the main thread.
    ~PackageUpdater();
    PackageUpdater(const PackageUpdater&) = delete;
    PackageUpdater& operator=(const PackageUpdater&) = delete;

    // Settings are taken when update() starts; changes apply to the next one.
    void setPackageUrl(const std::string& url) { packageUrl_ = url; }
    const std::string& getPackageUrl() const { return packageUrl_; }
    void setVersionFileUrl(const std::string& url) { versionFileUrl_ = url; }
    const std::string& getVersionFileUrl() const { return versionFileUrl_; }
    void setStoragePath(const std::string& path) { storagePath_ = path; }
    const std::string& getStoragePath() const { return storagePath_; }
    // Seconds allowed for connecting; 0 leaves libcurl's default.
    void setConnectionTimeout(unsigned seconds) { connectionTimeout_ = seconds; }
    unsigned getConnectionTimeout() const { return connectionTimeout_; }
    // Seconds allowed for a whole transfer (version file or package).
    // Whatever it allows, a transfer with no byte for kStallSeconds fails
    // (kNetwork).
    static constexpr unsigned kStallSeconds = 10;
    void setTransferTimeout(unsigned seconds) { transferTimeout_ = seconds; }

    // Not owned; may be changed or cleared at any time on the main thread.
    void setDelegate(PackageUpdaterDelegate* delegate);
    PackageUpdaterDelegate* getDelegate() const;

    // Starts an update; false (and nothing happens) while one is running.
    // May be called from a delegate callback of the previous update.
    bool update();
    bool isUpdating() const;

    struct Shared;

private:
    std::string packageUrl_;
    std::string versionFileUrl_;
    std::string storagePath_;
    unsigned connectionTimeout_ = 0;
    unsigned transferTimeout_ = 600;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace engine
