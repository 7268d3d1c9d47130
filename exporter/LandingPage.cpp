/*
 * Builds the exporter's landing page as one HTML string. Both texts from the caller pass through
 * the escaper first, so a port name or version is shown as text and cannot add markup.
 */
#include "exporter/LandingPage.h"

namespace rmk40::exporter {

namespace {

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    // Visits each input byte once, so the ampersands written here are not escaped again; the bytes
    // of a UTF-8 sequence fall to the default and pass unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string LandingPage(const std::string& portName, const std::string& version)
{
    const std::string port = HtmlEscaped(portName);
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>RMK40 exporter " + port
        + "</title></head>\n<body><h1>RMK40 exporter</h1>\n<p>Cabinet on " + port + ", rmk40-exporter "
        + HtmlEscaped(version) + ".</p>\n<p><a href=\"/metrics\">Metrics</a></p>\n</body></html>\n";
}

}  // namespace rmk40::exporter
