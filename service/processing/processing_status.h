#pragma once

namespace vantix::service::processing {

// Values of a sample's processing_status, in the order a job moves through them.
constexpr char kMetadataAndTags[] = "processing_metadata_and_tags";
constexpr char kMetadata[] = "processing_metadata";
constexpr char kTags[] = "processing_tags";
constexpr char kReady[] = "ready";
// The uploaded file could not be processed; the job's error says why.
constexpr char kFailed[] = "failed";

}  // namespace vantix::service::processing
