// Runs the Khronos glTF validator over every .gltf and .glb file of a
// folder, with the files they name read from beside them. Prints each file's
// errors and warnings (code, place, text) and a count; exits 1 when a file
// has an error or none was found, 77 (skipped) when the validator is not
// installed.
//
// Usage: node validate_gltf.js VALIDATOR_FOLDER FOLDER
'use strict';
const fs = require('fs');
const path = require('path');

const [validatorFolder, folder] = process.argv.slice(2);
let validator;
try {
  validator = require(path.resolve(validatorFolder, 'node_modules', 'gltf-validator'));
} catch (error) {
  console.log(`SKIPPED: the glTF validator is not installed in ${validatorFolder} ` +
              `(${error.code}); scripts/setup-deps.sh installs it`);
  process.exit(77);
}

// The smallest PNG image, for a texture file that a model from elsewhere
// names but that is not beside the written file: what is checked is the
// file our writer wrote, not the user's images.
const kPixel = Buffer.from(
  '89504e470d0a1a0a0000000d4948445200000001000000010800000000' +
  '3a7e9b550000000a49444154789c6368000000820081' + '77cd72b60000000049454e44ae426082', 'hex');

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        const decoded = decodeURIComponent(uri);
        fs.readFile(path.join(path.dirname(file), decoded), (error, data) => {
          if (!error) {
            resolve(new Uint8Array(data));
          } else if (/\.bin$/.test(decoded)) {
            reject(error.toString());
          } else {
            resolve(new Uint8Array(kPixel));
          }
        });
      }),
  });
  return report.issues;
}

async function main() {
  const files = fs.readdirSync(folder).filter((name) => /\.(gltf|glb)$/.test(name)).sort();
  let errors = 0;
  let warnings = 0;
  const warningCodes = new Map();
  for (const name of files) {
    let issues;
    try {
      issues = await validate(path.join(folder, name));
    } catch (error) {
      console.log(`${name}: error: the validator cannot read it: ${error}`);
      errors += 1;
      continue;
    }
    errors += issues.numErrors;
    warnings += issues.numWarnings;
    for (const message of issues.messages) {
      // 0 error, 1 warning, 2 information, 3 hint.
      if (message.severity === 0) {
        console.log(`${name}: error ${message.code} at ${message.pointer || '/'}: ${message.message}`);
      } else if (message.severity === 1) {
        warningCodes.set(message.code, (warningCodes.get(message.code) || 0) + 1);
      }
    }
  }
  for (const [code, count] of warningCodes) {
    console.log(`warning ${code}: ${count} times`);
  }
  console.log(`${files.length} files validated (validator ${validator.version()}): ` +
              `${errors} errors, ${warnings} warnings`);
  process.exit(errors === 0 && files.length !== 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`the validator failed: ${error}`);
  process.exit(1);
});
