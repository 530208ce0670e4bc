// Reads a WARC file with warcio and prints one JSON line per record: its type, target, status,
// WARC headers, and whether its payload digest matches the payload as stored (not decoded).
// Usage: node warc-read.mjs <node_modules parent> <file.warc.gz>
import { createRequire } from "node:module";
import { createReadStream } from "node:fs";
import { createHash } from "node:crypto";

const require = createRequire(process.argv[2] + "/");
const { WARCParser, getSurt } = require("warcio");

function base32(bytes) {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  let bits = 0, value = 0, out = "";
  for (const byte of bytes) {
    value = (value << 8) | byte;
    bits += 8;
    while (bits >= 5) { out += alphabet[(value >>> (bits - 5)) & 31]; bits -= 5; }
  }
  if (bits > 0) out += alphabet[(value << (5 - bits)) & 31];
  while (out.length % 8) out += "=";
  return out;
}

const parser = new WARCParser(createReadStream(process.argv[3]));
for await (const record of parser) {
  const headers = Object.fromEntries(record.warcHeaders.headers);
  const payload = await record.readFully(false);
  const digest = "sha1:" + base32(createHash("sha1").update(payload).digest());
  const line = {
    type: record.warcType,
    uri: record.warcTargetURI || "",
    surt: record.warcTargetURI ? getSurt(record.warcTargetURI) : "",
    status: record.httpHeaders ? Number(record.httpHeaders.statusCode || 0) : 0,
    headers,
    payloadBytes: payload.length,
    payloadPrefixHex: Buffer.from(payload.slice(0, 2)).toString("hex"),

    payloadDigestOk: headers["warc-payload-digest"] ? headers["warc-payload-digest"] === digest : null,
  };
  console.log(JSON.stringify(line));
}
