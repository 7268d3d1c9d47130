#pragma once
// A self-signed certificate for 127.0.0.1 and its key, made by the openssl
// program into a scratch folder, for servers under test that speak TLS.

#include "tests/support/ChildProgram.h"
#include "tests/support/TestFiles.h"

#include <string>

namespace rmk40::test {

struct TestCertificate {
    TemporaryDirectory dir;
    std::string certificate = dir.File("cert.pem"), key = dir.File("key.pem");
    bool made = RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", certificate, "-days", "2",
                            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})
                    .status
        == 0;
};

}  // namespace rmk40::test
