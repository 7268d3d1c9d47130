/*
 * Collects received characters and cuts request frames out of them by prefix, length field and
 * checksum. push() only stores; takeRequests() does the parsing and leaves an unfinished frame in
 * the buffer for the next call. Characters and arrival times sit in two parallel sequences that
 * must grow and shrink together, since a request's completion time is looked up by its last
 * character's index.
 */
#include "sim/FrameScanner.h"

namespace rmk40sim {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isCommandLetter(char c)
{
    return c == 'Q' || c == 'G' || c == 'X';
}

}  // namespace

void FrameScanner::push(char c, TimePoint arrival)
{
    buffer_ += c;
    arrivals_.push_back(arrival);
    lastArrival_ = arrival;
}

void FrameScanner::reset()
{
    // Whatever was still buffered counts as skipped, which also covers input without any ">".
    skippedBytes_ += buffer_.size();
    buffer_.clear();
    arrivals_.clear();
}

void FrameScanner::dropFront(std::size_t count)
{
    buffer_.erase(0, count);
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(count));
}

FrameScanner::Check FrameScanner::checkFrameAtStart(std::size_t& frameLength) const
{
    // Check each header character as soon as it is there, so that a bad
    // header is dropped at once instead of waiting for a bogus length.
    static constexpr std::string_view kPrefix = ">01";
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        if (buffer_.size() <= i)
            return Check::Incomplete;
        if (buffer_[i] != kPrefix[i])
            return Check::Bad;
    }
    if (buffer_.size() <= 3)
        return Check::Incomplete;
    if (!isCommandLetter(buffer_[3]))
        return Check::Bad;
    for (std::size_t i = 4; i < 7; ++i) {
        if (buffer_.size() <= i)
            return Check::Incomplete;
        if (!isDigit(buffer_[i]))
            return Check::Bad;
    }
    const int length = (buffer_[4] - '0') * 100 + (buffer_[5] - '0') * 10 + (buffer_[6] - '0');
    // Four is the least possible length, a checksum with an empty body.
    if (length < 4 || length > kMaxLength)
        return Check::Bad;
    // Seven header characters precede the counted part: length 010 means 17 characters in all, of
    // which the checksum takes the last 4 and the body 17 - 11 = 6.
    frameLength = static_cast<std::size_t>(length) + 7;
    if (buffer_.size() < frameLength)
        return Check::Incomplete;
    const std::size_t sumEnd = frameLength - 4;
    const std::string expected = hex4(frameSum(std::string_view(buffer_).substr(0, sumEnd)));
    return buffer_.compare(sumEnd, 4, expected) == 0 ? Check::Good : Check::Bad;
}

std::vector<ReceivedRequest> FrameScanner::takeRequests()
{
    std::vector<ReceivedRequest> found;
    while (!buffer_.empty()) {
        const std::size_t start = buffer_.find('>');
        if (start == std::string::npos) {
            reset();
            break;
        }
        skippedBytes_ += start;
        dropFront(start);

        std::size_t frameLength = 0;
        const Check check = checkFrameAtStart(frameLength);
        // The front may still become a valid frame, so nothing behind it is examined until more
        // characters arrive or reset() is called.
        if (check == Check::Incomplete)
            break;
        if (check == Check::Bad) {
            ++badFrames_;
            ++skippedBytes_;
            // Dropping one character rather than the whole claimed length lets a good frame inside
            // the bad one still be found.
            dropFront(1);  // look for the next ">" after this one
            continue;
        }
        const std::string body = buffer_.substr(7, frameLength - 11);
        Request request;
        request.command = buffer_[3];
        if (request.command == 'Q') {
            request.data = body;
        } else if (body.size() >= 4) {
            // The id is always the first four characters, so a shorter body of a 'G' or 'X' frame
            // is rejected below even though its checksum fits.
            request.id = body.substr(0, 4);
            request.data = body.substr(4);
        } else {
            ++badFrames_;
            ++skippedBytes_;
            dropFront(1);
            continue;
        }
        found.push_back({std::move(request), arrivals_[frameLength - 1]});
        dropFront(frameLength);
    }
    return found;
}

}  // namespace rmk40sim
