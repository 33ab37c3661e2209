#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "service/security/signer.h"

namespace vantix::service::storage {

constexpr std::int64_t kDownloadAddressSeconds = 300;
constexpr std::int64_t kUploadAddressSeconds = 900;
// Read addresses of covers, avatars and previews live a day and change once
// an hour, so that browsers can cache them.
constexpr std::int64_t kReadAddressSeconds = 24 * 3600;

std::int64_t read_address_expiry(std::int64_t now);

// GET address of a stored object; with a file name it is offered as an attachment.
std::string read_address(const security::Signer& signer, const std::string& origin, const std::string& key,
                         std::int64_t expires, const std::optional<std::string>& filename = std::nullopt);
// PUT address for one object of at most max_bytes whose content type begins with accept.
std::string upload_address(const security::Signer& signer, const std::string& origin, const std::string& key,
                           std::int64_t expires, std::int64_t max_bytes, const std::string& accept);
// Address that redirects to the sample's file.
std::string download_address(const security::Signer& signer, const std::string& origin, const std::string& sample_id,
                             std::int64_t expires);

// Checks the signature and expiry of a request to one of the addresses above,
// answering the refusal text ("Invalid signature", "Address expired").
std::optional<std::string> refuse_read(const security::Signer& signer, const httplib::Request& req,
                                       const std::string& key, std::int64_t now);
std::optional<std::string> refuse_upload(const security::Signer& signer, const httplib::Request& req,
                                         const std::string& key, std::int64_t now);
std::optional<std::string> refuse_download(const security::Signer& signer, const httplib::Request& req,
                                           const std::string& sample_id, std::int64_t now);

}  // namespace vantix::service::storage
