#!/usr/bin/env python3
"""A file host on the loopback address for the end-to-end tests.

Takes the anonymous upload form (a "reqtype" field, then the file part "fileToUpload"), keeps the
file in the given folder and answers its link padded with white space, as real hosts do. Writes
its port to PORT_FILE once it listens. Anything else gets 400 with the reason.

    upload_server.py PORT_FILE FOLDER
"""
import http.server
import os
import re
import sys


def parse_parts(body, boundary):
    parts = []
    for chunk in body.split(b"--" + boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, content = chunk.lstrip(b"\r\n").partition(b"\r\n\r\n")
        headers = head.decode("latin-1")
        name = re.search(r'name="([^"]*)"', headers)
        filename = re.search(r'filename="([^"]*)"', headers)
        ctype = re.search(r"(?im)^content-type:\s*(\S+)", headers)
        parts.append({
            "name": name.group(1) if name else None,
            "filename": filename.group(1) if filename else None,
            "type": ctype.group(1) if ctype else None,
            "content": content[:-2] if content.endswith(b"\r\n") else content,
        })
    return parts


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, text):
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        match = re.search(r"boundary=\"?([^\";]+)", self.headers.get("Content-Type", ""))
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if not match:
            return self.answer(400, "not a multipart form")
        parts = parse_parts(body, match.group(1).encode())
        if [p["name"] for p in parts] != ["reqtype", "fileToUpload"]:
            return self.answer(400, "parts %r" % [p["name"] for p in parts])
        if parts[0]["content"] != b"fileupload":
            return self.answer(400, "reqtype %r" % parts[0]["content"])
        upload = parts[1]
        if not re.fullmatch(r"pictavo_\d+\.png", upload["filename"] or ""):
            return self.answer(400, "file name %r" % upload["filename"])
        if upload["type"] != "application/octet-stream":
            return self.answer(400, "content type %r" % upload["type"])
        with open(os.path.join(self.server.folder, upload["filename"]), "wb") as f:
            f.write(upload["content"])
        port = self.server.server_address[1]
        self.answer(200, "  http://127.0.0.1:%d/f/%s\n" % (port, upload["filename"]))

    def log_message(self, *args):
        pass


def main():
    port_file, folder = sys.argv[1], sys.argv[2]
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.folder = folder
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
